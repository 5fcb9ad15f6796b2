/*
 * Turns a server field definition into one edit control and relays between that control and the
 * form. The constructor sends an empty value through setData, which creates the control matching
 * the field's type code; later values go to the same control, since the definition is const.
 * Changes and clicks come back through the slots, which emit the widget's own signals. Because the
 * control exists once the constructor is done, the other methods use m_control without a null
 * check.
 */
#include "widgets/CMyAdaptiveWidget.h"

#include "foundation/SessionStore.h"
#include "widgets/CMyAdptCtrlButton.h"
#include "widgets/CMyAdptCtrlCombo.h"
#include "widgets/CMyAdptCtrlLineEdit.h"
#include "widgets/CMyAdptCtrlLineEditNum.h"
#include "widgets/CMyAdptCtrlRadio.h"
#include "widgets/CMyAdptCtrlRefer.h"

#include <QTextDocument>

#include <utility>

namespace {

// Control type codes of the server's field definitions that get a control
// of their own; every other code is edited as plain text.
enum ControlTypeCode {
    kInputNumber = 39,
    kSelect = 43,
    kRadio = 44,
    kRefer = 55,
    kButton = 59,
    kDropdown = 64,
};

// With two decimals, 3.14 can be typed but the 5 of 3.145 is refused.
constexpr unsigned int kNumberPrecision = 2;

const char* const kSkinSheet = "/Skins/Vellumhub/Blue/CommonCtrl/CMyAdaptiveWidget/QSS/CMyAdaptiveWidget.qss";

// Tool tips render anything that looks like markup; values from the server
// are shown as they are written.
QString plainToolTip(const QString& text)
{
    // Plain text needs no wrapping. Text such as "<b>M8</b>" is escaped so that its tags stay
    // visible, and white-space:pre keeps runs of spaces and line breaks that HTML would otherwise
    // collapse.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

CMyAdaptiveWidget::CMyAdaptiveWidget(JsonRes field, QWidget* parent)
    : QWidget(parent)
    , m_field(std::move(field))
{
    // An explicit minimum overrides the layout's own hint, so a form may squeeze the field below
    // its control's natural width.
    setMinimumWidth(1);
    SessionStore::loadQss(this, SessionStore::appDir() + QLatin1String(kSkinSheet));
    setData(CBasePropertyUnit(), true);
}

void CMyAdaptiveWidget::setData(const CBasePropertyUnit& value, bool notify)
{
    updateToolTip(value);
    if (m_control)
        showValue(value, notify);
    else
        createControl(value, notify);
}

void CMyAdaptiveWidget::resetData()
{
    showValue(CBasePropertyUnit(), true);
}

void CMyAdaptiveWidget::setPlaceholderText(const QString& text)
{
    m_control->setPlaceholderText(text);
}

// The tool tip is brought up to date first, so receivers of the signal already find it matching
// the new value. They get the same unit by reference and may alter it.
void CMyAdaptiveWidget::slot_dataChanged(CBasePropertyUnit& mUnit)
{
    updateToolTip(mUnit);
    emit sig_dataChanged(mUnit);
}

void CMyAdaptiveWidget::slot_clicked()
{
    emit sig_clicked();
}

void CMyAdaptiveWidget::slot_clicked(QString str)
{
    emit sig_clicked(str);
}

void CMyAdaptiveWidget::createControl(const CBasePropertyUnit& value, bool notify)
{
    switch (m_field.iControlType) {
    case kInputNumber:
        install(new CMyAdptCtrlLineEditNum(this, kNumberPrecision, false), value, notify);
        break;
    case kSelect:
    case kDropdown:
        install(new CMyAdptCtrlCombo(this), value, notify);
        break;
    case kRadio:
        install(new CMyAdptCtrlRadio(this), value, notify);
        break;
    case kRefer:
        install(new CMyAdptCtrlRefer(this), value, notify);
        break;
    case kButton:
        install(new CMyAdptCtrlButton(this), value, notify);
        break;
    default:
        install(new CMyAdptCtrlLineEdit(this), value, notify);
        break;
    }
}

// Keeps the concrete type through to connectControl, where overload resolution depends on it;
// m_control holds only the interface. The object name is the class name, for example
// "CMyAdptCtrlCombo".
template <typename Ctrl>
void CMyAdaptiveWidget::install(Ctrl* control, const CBasePropertyUnit& value, bool notify)
{
    control->setObjectName(QLatin1String(Ctrl::staticMetaObject.className()));
    m_control = control;
    // Connected only after the first value is in, so that it reaches nobody.
    showValue(value, notify);
    connectControl(control);
}

void CMyAdaptiveWidget::showValue(const CBasePropertyUnit& value, bool notify)
{
    m_control->setData(m_field, value, notify);
    m_control->setEnable(m_field.bCanModify);
}

template <typename Ctrl>
void CMyAdaptiveWidget::connectChange(Ctrl* control)
{
    connect(control, &Ctrl::sig_CurDataChange, this, &CMyAdaptiveWidget::slot_dataChanged);
}

// Fallback for controls that only report changes. The two non-template overloads below win for
// their exact types; the button needs its own because it has no sig_CurDataChange, and this
// template would not compile for it.
template <typename Ctrl>
void CMyAdaptiveWidget::connectControl(Ctrl* control)
{
    connectChange(control);
}

void CMyAdaptiveWidget::connectControl(CMyAdptCtrlRefer* control)
{
    connectChange(control);
    connect(control, &CMyAdptCtrlRefer::sig_clicked, this, qOverload<QString>(&CMyAdaptiveWidget::slot_clicked));
}

void CMyAdaptiveWidget::connectControl(CMyAdptCtrlButton* control)
{
    connect(control, &CMyAdptCtrlButton::sig_clicked, this, qOverload<>(&CMyAdaptiveWidget::slot_clicked));
}

// For an enumeration the value is a key, and the tip shows its caption. A key that is not in the
// map leaves the previous tip in place.
void CMyAdaptiveWidget::updateToolTip(const CBasePropertyUnit& value)
{
    if (!m_field.bEnum) {
        setToolTip(plainToolTip(value.getValue()));
        return;
    }
    const auto caption = m_field.enumMap.constFind(value.getValue());
    if (caption != m_field.enumMap.cend())
        setToolTip(plainToolTip(*caption));
}
