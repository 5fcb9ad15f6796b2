/*
 * Edits a value as free text. Typing and setText both end in textChanged, so one slot reports
 * either of them, and setData mutes the edit when no report is wanted.
 */
#include "widgets/CMyAdptCtrlLineEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

CMyAdptCtrlLineEdit::CMyAdptCtrlLineEdit(QWidget* host)
    : InterFace_CMyAdaptiveCtrl(host)
    , m_edit(new QLineEdit(host))
{
    m_edit->setObjectName(QStringLiteral("Auto_QLineEdit"));
    m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hostLayout()->addWidget(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &CMyAdptCtrlLineEdit::slot_textChanged);
}

void CMyAdptCtrlLineEdit::setEnable(const bool& enable)
{
    m_edit->setEnabled(enable);
}

void CMyAdptCtrlLineEdit::setData(const JsonRes&, const CBasePropertyUnit& value, bool notify)
{
    // Blocking the edit silences only its outward signals; its own undo and
    // completion stay intact.
    const QSignalBlocker silence(notify ? nullptr : m_edit);
    // Qt emits textChanged only when the text really differs, so setting the same value again
    // reports nothing even with notify true.
    m_edit->setText(value.getValue());
}

void CMyAdptCtrlLineEdit::setPlaceholderText(QString text)
{
    m_edit->setPlaceholderText(text);
}

void CMyAdptCtrlLineEdit::slot_textChanged(QString str)
{
    CBasePropertyUnit unit(str);
    emit sig_CurDataChange(unit);
}
