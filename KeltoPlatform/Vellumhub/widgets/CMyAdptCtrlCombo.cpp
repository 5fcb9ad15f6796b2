/*
 * Offers the field's enumeration as a drop-down list, storing each key as item data behind its
 * caption. A user's choice is reported by the index slot, while setData refills the list with
 * signals blocked and makes its own report by comparing the entry before and after.
 */
#include "widgets/CMyAdptCtrlCombo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

CMyAdptCtrlCombo::CMyAdptCtrlCombo(QWidget* host)
    : InterFace_CMyAdaptiveCtrl(host)
    , m_combo(new QComboBox(host))
{
    m_combo->setObjectName(QStringLiteral("Auto_QComboBox"));
    // Editable only so that the edit can show a placeholder; nobody types.
    m_combo->setEditable(true);
    m_combo->lineEdit()->setReadOnly(true);
    hostLayout()->addWidget(m_combo);
    connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CMyAdptCtrlCombo::slot_currentIndexChanged);
}

void CMyAdptCtrlCombo::setEnable(const bool& enable)
{
    m_combo->setEnabled(enable);
}

void CMyAdptCtrlCombo::setData(const JsonRes& field, const CBasePropertyUnit& value, bool notify)
{
    m_field = field;
    // The index is compared along with the key, because shownKey() is empty both when nothing is
    // selected and when the selected entry has an empty key.
    const bool shownBefore = m_combo->currentIndex() >= 0;
    const QString keyBefore = shownKey();
    fill(value);
    const bool sameEntry = (m_combo->currentIndex() >= 0) == shownBefore && shownKey() == keyBefore;
    if (!notify || sameEntry)
        return;
    CBasePropertyUnit chosen(shownKey());
    emit sig_CurDataChange(chosen);
}

void CMyAdptCtrlCombo::setPlaceholderText(QString text)
{
    m_combo->lineEdit()->setPlaceholderText(text);
}

void CMyAdptCtrlCombo::fill(const CBasePropertyUnit& value)
{
    // Clearing the list and adding the first item both move the current index, and each move would
    // otherwise be reported as a choice.
    const QSignalBlocker silence(m_combo);
    m_combo->clear();
    if (!m_field.bEnum)
        return;
    for (auto entry = m_field.enumMap.cbegin(); entry != m_field.enumMap.cend(); ++entry)
        m_combo->addItem(entry.value(), entry.key());
    // An unknown key makes findData return -1, which deselects the item that addItem had selected
    // by itself and lets the placeholder show.
    m_combo->setCurrentIndex(m_combo->findData(value.getValue()));
}

QString CMyAdptCtrlCombo::shownKey() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentData().toString();
}

void CMyAdptCtrlCombo::slot_currentIndexChanged(int index)
{
    if (!m_field.bEnum || index < 0)
        return;
    CBasePropertyUnit chosen(m_combo->itemData(index).toString());
    emit sig_CurDataChange(chosen);
}
