/*
 * Places a push button in the host's layout, captions it with the field's value and passes its
 * clicks on as sig_clicked. setData ignores the field definition and the notify flag, because a
 * caption change is not a user's change.
 */
#include "widgets/CMyAdptCtrlButton.h"

#include "foundation/CBasePropertyUnit.h"
#include "widgets/PlainButtonText.h"

#include <QHBoxLayout>
#include <QPushButton>

CMyAdptCtrlButton::CMyAdptCtrlButton(QWidget* host)
    : InterFace_CMyAdaptiveCtrl(host)
    , m_button(new QPushButton(host))
{
    m_button->setObjectName(QStringLiteral("Auto_QPushButton"));
    hostLayout()->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &CMyAdptCtrlButton::slot_clicked);
}

void CMyAdptCtrlButton::setEnable(const bool& enable)
{
    m_button->setEnabled(enable);
}

void CMyAdptCtrlButton::setData(const JsonRes&, const CBasePropertyUnit& value, bool)
{
    m_button->setText(value.isEmpty() ? tr("NULL") : plainButtonText(value.getValue()));
}

// The interface demands this method, but a button has no place for a placeholder.
void CMyAdptCtrlButton::setPlaceholderText(QString)
{
}

void CMyAdptCtrlButton::slot_clicked()
{
    emit sig_clicked();
}
