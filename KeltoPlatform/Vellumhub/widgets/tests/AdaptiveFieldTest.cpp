/*
 * Checks what a form field does whatever its kind: which control a type code gives, whether a
 * locked field stays locked, which changes are reported, and what the tool tip says. Each of these
 * runs one test body over a table of cases. Report cases are lists of steps, small functions
 * applied to the field, split into those done before ReportedValues listens and those done after.
 * The last tests check that button presses and the placeholder pass between the field and its
 * inner widgets.
 */
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/InterFace_CMyAdaptiveCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

#include "AdaptiveFields.h"
#include "SkinFolder.h"

namespace widgets_tests {
namespace {

// The map orders these by key as b, g, r, so a combo box lists Blue, Green, Red whatever the order
// written here.
const QMap<QString, QString> kColours{{"r", "Red"}, {"g", "Green"}, {"b", "Blue"}};

// The Qt widgets a field's control put on it.
QList<QWidget*> controlWidgets(CMyAdaptiveWidget& widget)
{
    // The name prefix leaves out helper widgets inside a control, such as the button in a picker
    // edit.
    QList<QWidget*> found;
    for (QWidget* child : widget.findChildren<QWidget*>())
        if (child->objectName().startsWith(QLatin1String("Auto_")))
            found << child;
    return found;
}

struct KindCase {
    const char* name;
    int controlType;
    // Expected both as the control's class name and as its object name.
    const char* controlClass;
    const char* widgetName;
};

class FieldKinds : public SkinFolder, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FieldKinds, CodeChoosesTheControl)
{
    // All kinds get the colours, because a radio field without an enumeration has no buttons and
    // the check for a control widget would fail.
    CMyAdaptiveWidget widget(fieldOf(GetParam().controlType, kColours));
    auto* control = widget.findChild<InterFace_CMyAdaptiveCtrl*>();
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), GetParam().controlClass);
    EXPECT_EQ(control->objectName(), GetParam().controlClass);
    ASSERT_FALSE(controlWidgets(widget).isEmpty());
    EXPECT_EQ(controlWidgets(widget).first()->objectName(), GetParam().widgetName);
    EXPECT_FALSE(widget.styleSheet().isEmpty());
}

// A locked field must not be unlocked by a later value or a reset, also when the control makes new
// widgets for it.
TEST_P(FieldKinds, FieldThatMayNotBeEditedStaysDisabled)
{
    CMyAdaptiveWidget widget(fieldOf(GetParam().controlType, kColours, false));
    // Applied one after another to the same field: a key of the enumeration, a text that is no key
    // but a valid number, then a reset.
    const std::vector<std::function<void()>> changes{
        [&] { widget.setData(CBasePropertyUnit("g"), true); },
        [&] { widget.setData(CBasePropertyUnit("12"), false); },
        [&] { widget.resetData(); }};
    for (const auto& change : changes) {
        change();
        // The widgets are looked up again after each change, since buttons may have been replaced
        // by new ones that need disabling too.
        for (QWidget* shown : controlWidgets(widget))
            EXPECT_FALSE(shown->isEnabled()) << qPrintable(shown->objectName());
    }
}

// Code 0 stands for a code the field does not know, which falls back to the plain text edit. Codes
// 41, 46, 51 and 56 get that same edit.
INSTANTIATE_TEST_SUITE_P(CMyAdaptiveWidget, FieldKinds,
    ::testing::Values(KindCase{"inputnumber", 39, "CMyAdptCtrlLineEditNum", "Auto_QLineEdit"},
                      KindCase{"input", 40, "CMyAdptCtrlLineEdit", "Auto_QLineEdit"},
                      KindCase{"price", 41, "CMyAdptCtrlLineEdit", "Auto_QLineEdit"},
                      KindCase{"select", 43, "CMyAdptCtrlCombo", "Auto_QComboBox"},
                      KindCase{"radio", 44, "CMyAdptCtrlRadio", "Auto_QRadio"},
                      KindCase{"datepicker", 46, "CMyAdptCtrlLineEdit", "Auto_QLineEdit"},
                      KindCase{"checkbox", 51, "CMyAdptCtrlLineEdit", "Auto_QLineEdit"},
                      KindCase{"refer", 55, "CMyAdptCtrlRefer", "Auto_CMyRefer_EditWithBut"},
                      KindCase{"treerefer", 56, "CMyAdptCtrlLineEdit", "Auto_QLineEdit"},
                      KindCase{"button", 59, "CMyAdptCtrlButton", "Auto_QPushButton"},
                      KindCase{"dropdown", 64, "CMyAdptCtrlCombo", "Auto_QComboBox"},
                      KindCase{"unknownCode", 0, "CMyAdptCtrlLineEdit", "Auto_QLineEdit"}),
    CaseName());

// --- What setData and resetData report ---

using Step = std::function<void(CMyAdaptiveWidget&)>;

// The step keeps the pointer, not a copy of the text, so pass string literals, which outlive the
// table.
Step set(const char* text, bool notify)
{
    return [text, notify](CMyAdaptiveWidget& widget) { widget.setData(CBasePropertyUnit(text), notify); };
}

// A reset takes no flag. In the table below it reports an empty text for edits, combo boxes and
// pickers that held a value.
const Step reset = [](CMyAdaptiveWidget& widget) { widget.resetData(); };

struct ReportCase {
    const char* name;
    int controlType;
    std::vector<Step> before;   // not watched
    std::vector<Step> steps;
    QStringList reported;
};

class FieldReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(FieldReports, OnlyShownChangesAreReportedAndOnlyWhenAsked)
{
    // Only the combo box (43) and the radio buttons (44) are given entries.
    CMyAdaptiveWidget widget(fieldOf(GetParam().controlType, GetParam().controlType == 43 || GetParam().controlType == 44
                                                                 ? kColours
                                                                 : QMap<QString, QString>{}));
    for (const Step& step : GetParam().before)
        step(widget);
    // Listening starts here, so the steps in "before" leave no trace in the result.
    ReportedValues values(widget);
    for (const Step& step : GetParam().steps)
        step(widget);
    EXPECT_EQ(values.texts(), GetParam().reported);
}

// A report needs both the flag and a visible change. "editSameText" sets abc silently, then abc
// again with the flag, and reports nothing; "comboNoKeyFromNothing" sets a key that does not exist
// on an empty combo box, which stays empty. "radioNeverReports" is about values set by code, as
// clicks on radio buttons do report.
INSTANTIATE_TEST_SUITE_P(CMyAdaptiveWidget, FieldReports,
    ::testing::Values(
        ReportCase{"editSilent", 40, {}, {set("abc", false)}, {}},
        ReportCase{"editNewText", 40, {}, {set("abc", true)}, {"abc"}},
        ReportCase{"editSameText", 40, {set("abc", false)}, {set("abc", true)}, {}},
        ReportCase{"editReset", 40, {set("abc", false)}, {reset}, {""}},
        ReportCase{"numberSilent", 39, {}, {set("12.5", false)}, {}},
        ReportCase{"numberNewText", 39, {}, {set("12.5", true)}, {"12.5"}},
        ReportCase{"numberReset", 39, {set("12.5", false)}, {reset}, {""}},
        ReportCase{"comboSilent", 43, {}, {set("g", false), set("r", false)}, {}},
        ReportCase{"comboNewKey", 43, {}, {set("g", true)}, {"g"}},
        ReportCase{"comboSameKey", 43, {set("g", false)}, {set("g", true)}, {}},
        ReportCase{"comboNoKeyFromNothing", 43, {}, {set("x", true)}, {}},
        ReportCase{"comboResetShowsNothing", 43, {set("g", false)}, {reset}, {""}},
        ReportCase{"radioNeverReports", 44, {}, {set("g", true), set("r", false), reset}, {}},
        ReportCase{"referSilent", 55, {}, {set("Bolt", false)}, {}},
        ReportCase{"referNewValue", 55, {}, {set("Bolt", true)}, {"Bolt"}},
        ReportCase{"referReset", 55, {set("Bolt", false)}, {reset}, {""}},
        ReportCase{"buttonNeverReports", 59, {}, {set("Go", true), reset}, {}}),
    CaseName());

TEST(CMyAdaptiveWidget, DatepickerAndCheckboxAreEditedAsText)
{
    for (int code : {46, 51}) {
        CMyAdaptiveWidget widget(fieldOf(code));
        // Neither a date nor a truth value as a whole, so the text would not survive if the field
        // converted it.
        widget.setData(CBasePropertyUnit("2024-05-01 true"), false);
        EXPECT_EQ(widget.findChild<QLineEdit*>("Auto_QLineEdit")->text(), "2024-05-01 true") << code;
    }
}

// --- Tool tip ---

struct TipCase {
    const char* name;
    bool enumerated;
    // Set in this order; the tip is compared once, after the last.
    std::vector<const char*> values;
    const char* tip;
};

class FieldToolTip : public ::testing::TestWithParam<TipCase> {};

TEST_P(FieldToolTip, ShowsTheCaptionOfAKeyOrTheText)
{
    // The field is a combo box in all cases. Without an enumeration it has no entries to choose
    // from, yet the tip still follows the text of the value.
    CMyAdaptiveWidget widget(fieldOf(43, GetParam().enumerated ? kColours : QMap<QString, QString>{}));
    for (const char* value : GetParam().values)
        widget.setData(CBasePropertyUnit(value), false);
    EXPECT_EQ(widget.toolTip(), GetParam().tip);
}

// "x" is no key, so the tip stays at Green from the key before it. Qt would draw a tip that looks
// like markup as rich text, so the last case expects it escaped, inside a paragraph that keeps its
// spaces; plain text such as "M8 bolt" is left as it is.
INSTANTIATE_TEST_SUITE_P(CMyAdaptiveWidget, FieldToolTip,
    ::testing::Values(TipCase{"keyShowsCaption", true, {"g"}, "Green"},
                      TipCase{"unknownKeyKeepsTip", true, {"g", "x"}, "Green"},
                      TipCase{"plainValue", false, {"M8 bolt"}, "M8 bolt"},
                      TipCase{"markupShownAsWritten", false, {"<b>x</b>"},
                              "<p style='white-space:pre'>&lt;b&gt;x&lt;/b&gt;</p>"}),
    CaseName());

TEST(CMyAdaptiveWidget, UserChoiceUpdatesTheToolTip)
{
    CMyAdaptiveWidget widget(fieldOf(43, kColours));
    ReportedValues values(widget);
    // With nothing chosen, Down takes the first row, which is key b. The tip has to follow the
    // user's choice without a call to setData.
    QTest::keyClick(widget.findChild<QComboBox*>("Auto_QComboBox"), Qt::Key_Down);
    EXPECT_EQ(values.texts(), QStringList{"b"});
    EXPECT_EQ(widget.toolTip(), "Blue");
}

// --- Buttons ---

TEST(CMyAdaptiveWidget, ButtonPressIsPassedOn)
{
    CMyAdaptiveWidget widget(fieldOf(59));
    // The signal has two forms. A plain button sends the one without arguments, a picker the one
    // with its text, so the overload must be named.
    QSignalSpy clicked(&widget, qOverload<>(&CMyAdaptiveWidget::sig_clicked));
    QTest::mouseClick(widget.findChild<QPushButton*>("Auto_QPushButton"), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(CMyAdaptiveWidget, PickerPressIsPassedOnWithTheShownText)
{
    CMyAdaptiveWidget widget(fieldOf(55));
    widget.setData(CBasePropertyUnit("Bolt"), false);
    QSignalSpy clicked(&widget, qOverload<QString>(&CMyAdaptiveWidget::sig_clicked));
    QTest::mouseClick(widget.findChild<QPushButton*>("mSubBut"), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toString(), "Bolt");
}

TEST(CMyAdaptiveWidget, PlaceholderReachesTheEdit)
{
    CMyAdaptiveWidget widget(fieldOf(40));
    widget.setPlaceholderText("any text");
    EXPECT_EQ(widget.findChild<QLineEdit*>("Auto_QLineEdit")->placeholderText(), "any text");
}

} // namespace
} // namespace widgets_tests
