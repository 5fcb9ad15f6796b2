#include "widgets/CMyAdptCtrlRadio.h"

#include "widgets/PlainButtonText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

const QString kRadioName = QStringLiteral("Auto_QRadio");

} // namespace

CMyAdptCtrlRadio::CMyAdptCtrlRadio(QWidget* host)
    : InterFace_CMyAdaptiveCtrl(host)
    , m_group(new QButtonGroup(host))
{
    // The buttons sit at the left, before this stretch.
    hostLayout()->addStretch();
    connect(m_group, &QButtonGroup::idClicked, this, &CMyAdptCtrlRadio::slot_buttonClicked);
}

void CMyAdptCtrlRadio::setEnable(const bool& enable)
{
    m_enabled = enable;
    for (QRadioButton* button : host()->findChildren<QRadioButton*>(kRadioName))
        button->setEnabled(enable);
}

void CMyAdptCtrlRadio::setData(const JsonRes& field, const CBasePropertyUnit& value, bool)
{
    m_field = field;
    removeButtons();
    if (m_field.bEnum) {
        for (auto entry = m_field.enumMap.cbegin(); entry != m_field.enumMap.cend(); ++entry) {
            auto* button = new QRadioButton(plainButtonText(entry.value()), host());
            button->setObjectName(kRadioName);
            button->setEnabled(m_enabled);
            m_group->addButton(button);
            m_keyOfId.insert(m_group->id(button), entry.key());
            hostLayout()->insertWidget(hostLayout()->count() - 1, button);
            // Checking from code emits no click, so setData reports nothing.
            button->setChecked(entry.key() == value.getValue());
        }
    }
    m_lastId = m_group->checkedId();
}

void CMyAdptCtrlRadio::setPlaceholderText(QString)
{
}

void CMyAdptCtrlRadio::removeButtons()
{
    // A receiver of the last click may hand in a new value while that
    // button's click is still running: the old buttons leave the group, the
    // layout and the name lookup now, and are deleted once control is back
    // in the event loop.
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        hostLayout()->removeWidget(button);
        button->setObjectName(QString());
        button->hide();
        button->deleteLater();
    }
    m_keyOfId.clear();
}

void CMyAdptCtrlRadio::slot_buttonClicked(int id)
{
    if (id == m_lastId)
        return;
    m_lastId = m_group->checkedId();
    if (!m_field.bEnum || !m_keyOfId.contains(m_lastId))
        return;
    CBasePropertyUnit chosen(m_keyOfId.value(m_lastId));
    emit sig_CurDataChange(chosen);
}
