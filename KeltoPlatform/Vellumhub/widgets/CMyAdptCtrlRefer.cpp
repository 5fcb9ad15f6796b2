/*
 * Shows a reference value and keeps the whole unit beside the text, since the edit alone could not
 * hold aliases and sub-values. A click only reports the shown text; the value changes when setData
 * is called.
 */
#include "widgets/CMyAdptCtrlRefer.h"

#include "widgets/CMyLineEditWithBut.h"

#include <QHBoxLayout>

namespace {

bool sameValue(const CBasePropertyUnit& left, const CBasePropertyUnit& right)
{
    return left.getValue() == right.getValue() && left.aliases() == right.aliases()
        && left.subValueMap() == right.subValueMap();
}

} // namespace

CMyAdptCtrlRefer::CMyAdptCtrlRefer(QWidget* host)
    : InterFace_CMyAdaptiveCtrl(host)
    , m_edit(new CMyLineEditWithBut(host))
{
    m_edit->setObjectName(QStringLiteral("Auto_CMyRefer_EditWithBut"));
    hostLayout()->addWidget(m_edit);
    connect(m_edit, &CMyLineEditWithBut::clicked, this, &CMyAdptCtrlRefer::slot_referclicked);
}

void CMyAdptCtrlRefer::setEnable(const bool& enable)
{
    m_edit->setEnabled(enable);
}

void CMyAdptCtrlRefer::setData(const JsonRes&, const CBasePropertyUnit& value, bool notify)
{
    // Compared before m_value is overwritten; afterwards the two would be equal and no change
    // would ever be reported.
    const bool changed = !sameValue(m_value, value);
    m_value = value;
    // Runs even when nothing changed, so the edit shows the value's text after each call.
    m_edit->setText(value.getValue());
    if (!notify || !changed)
        return;
    // Receivers may mark the unit they get; the kept value stays as given.
    CBasePropertyUnit picked = m_value;
    emit sig_CurDataChange(picked);
}

void CMyAdptCtrlRefer::setPlaceholderText(QString text)
{
    m_edit->setPlaceholderText(text);
}

void CMyAdptCtrlRefer::slot_referclicked()
{
    emit sig_clicked(m_edit->text());
}
