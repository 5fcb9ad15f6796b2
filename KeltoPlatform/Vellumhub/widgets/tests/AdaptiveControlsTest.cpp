/*
 * Drives the controls of a form field the way a user would, with key and mouse events sent to
 * child widgets found by object name, and checks what they then show and report. Most tests build
 * a field with fieldOf, give it a first value silently, and only then attach ReportedValues, so
 * that the setup is not among the reports. The number edit and the edit with a button are also
 * tested on their own, without a field around them. Cases that differ only in their data sit in
 * tables below the test that runs them.
 */
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/CMyAdptCtrlLineEditNum.h"
#include "widgets/CMyLineEditWithBut.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "AdaptiveFields.h"
#include "TableRows.h"

namespace widgets_tests {
namespace {

// Control type codes that give a combo box and a group of radio buttons.
constexpr int kCombo = 43;
constexpr int kRadio = 44;

QStringList comboTexts(CMyAdaptiveWidget& widget)
{
    auto* combo = widget.findChild<QComboBox*>("Auto_QComboBox");
    QStringList texts;
    for (int row = 0; row < combo->count(); ++row)
        texts << combo->itemText(row);
    return texts;
}

// Looks the buttons up anew at each call, because a new value may replace them and a kept list
// would then hold deleted buttons. The tests index the result in key order.
QList<QRadioButton*> radios(CMyAdaptiveWidget& widget)
{
    return widget.findChildren<QRadioButton*>("Auto_QRadio");
}

// Clicks the button's indicator: a button stretched by the layout does not
// take clicks far right of its text.
void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

QStringList radioTexts(CMyAdaptiveWidget& widget)
{
    QStringList texts;
    for (QRadioButton* button : radios(widget))
        texts << button->text();
    return texts;
}

// --- Choices ---

TEST(AdaptiveChoices, EntriesFollowTheTextOrderOfTheKeys)
{
    // QMap sorts these keys as text, not as numbers: "1", "10", "2". The captions therefore come
    // out as one, ten, two.
    const QMap<QString, QString> numbered{{"2", "two"}, {"10", "ten"}, {"1", "one"}};
    CMyAdaptiveWidget combo(fieldOf(kCombo, numbered));
    CMyAdaptiveWidget radio(fieldOf(kRadio, numbered));
    radio.setData(CBasePropertyUnit("1"), false);
    const QStringList order{"one", "ten", "two"};
    EXPECT_EQ(comboTexts(combo), order);
    EXPECT_EQ(radioTexts(radio), order);
}

TEST(AdaptiveChoices, FieldWithoutEnumerationOffersNothingAndReportsNothing)
{
    CMyAdaptiveWidget combo(fieldOf(kCombo));
    CMyAdaptiveWidget radio(fieldOf(kRadio));
    ReportedValues reported(combo);
    // "a" is no key here, so the combo box shows nothing before and after, and there is no change
    // to report even though a report is asked for.
    combo.setData(CBasePropertyUnit("a"), true);
    EXPECT_TRUE(comboTexts(combo).isEmpty());
    EXPECT_TRUE(radios(radio).isEmpty());
    EXPECT_TRUE(reported.texts().isEmpty());
}

// Captions differ from keys, and two entries share a caption.
const QMap<QString, QString> kStates{{"a1", "Draft"}, {"b2", "Released"}, {"c3", "Draft"}};

// Setting a value checks a button without a report, even when one is asked for. Only clicks that
// move the check are reported, and they carry the key, not the caption.
TEST(AdaptiveChoices, RadioChecksTheKeyAndReportsTheKeysOfClicks)
{
    CMyAdaptiveWidget widget(fieldOf(kRadio, kStates));
    // The click position depends on the button's height, so the widget is shown first to have its
    // layout done.
    widget.show();
    ReportedValues reported(widget);
    widget.setData(CBasePropertyUnit("b2"), true);
    ASSERT_EQ(radios(widget).size(), 3);
    std::vector<bool> checked;
    for (QRadioButton* button : radios(widget))
        checked.push_back(button->isChecked());
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(reported.texts().isEmpty());

    // This button is already checked by the value set above, so the click changes nothing.
    clickRadio(radios(widget)[1]);
    EXPECT_TRUE(reported.texts().isEmpty());
    clickRadio(radios(widget)[2]);
    clickRadio(radios(widget)[0]);
    EXPECT_EQ(reported.texts(), (QStringList{"c3", "a1"}));
}

TEST(AdaptiveChoices, ComboReportsTheKeyOfTheChosenEntryEvenWhenCaptionsRepeat)
{
    CMyAdaptiveWidget widget(fieldOf(kCombo, kStates));
    widget.setData(CBasePropertyUnit("b2"), false);
    ReportedValues reported(widget);
    auto* combo = widget.findChild<QComboBox*>("Auto_QComboBox");
    // From b2 in row 1, Down goes to c3 in row 2, then Up goes back to b2 and Up again to a1 in
    // row 0.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(reported.texts(), (QStringList{"c3", "b2", "a1"}));
    // a1 and c3 both read "Draft". A lookup by caption would stop at row 0, so row 2 shows that
    // the entry is found by its key.
    widget.setData(CBasePropertyUnit("c3"), false);
    EXPECT_EQ(combo->currentIndex(), 2);
}

TEST(AdaptiveChoices, ComboIgnoresTyping)
{
    CMyAdaptiveWidget widget(fieldOf(kCombo, kStates));
    auto* combo = widget.findChild<QComboBox*>("Auto_QComboBox");
    // The combo box has a line edit, which carries the placeholder, but typed letters must not
    // reach its text. Nothing is chosen yet, so the text stays empty.
    QTest::keyClicks(combo->lineEdit(), "xyz");
    EXPECT_EQ(combo->currentText(), "");
    widget.setPlaceholderText("choose");
    EXPECT_EQ(combo->lineEdit()->placeholderText(), "choose");
}

TEST(AdaptiveChoices, NewValueFromAClickHandlerRebuildsTheButtonsSafely)
{
    CMyAdaptiveWidget widget(fieldOf(kRadio, kStates));
    widget.show();
    // The handler sets a value while the clicked button is still delivering its signal. Deleting
    // that button at once would pull it away under its own click, so old buttons may only go
    // later.
    QObject::connect(&widget, &CMyAdaptiveWidget::sig_dataChanged, &widget,
                     [&widget](CBasePropertyUnit& unit) { widget.setData(unit, false); });
    clickRadio(radios(widget)[1]);
    // No event loop runs in the test, so pending deletions have to be carried out by hand before
    // the buttons are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(radios(widget).size(), 3);
    EXPECT_TRUE(radios(widget)[1]->isChecked());
    // Counts without the object name, so that an old button left behind under another name would
    // show up too.
    EXPECT_EQ(widget.findChildren<QRadioButton*>().size(), 3);
}

TEST(AdaptiveChoices, CaptionsAreShownAsWritten)
{
    CMyAdaptiveWidget widget(fieldOf(kRadio, {{"k", "R&D"}}));
    widget.setData(CBasePropertyUnit("k"), false);
    // A single ampersand in a Qt button text marks a shortcut letter and is not drawn. Doubled, it
    // appears as one, so the user reads R&D.
    EXPECT_EQ(radios(widget).first()->text(), "R&&D");
}

// --- Number edit ---

struct TypingCase {
    const char* name;
    // The number of decimals that may be typed; with 0 the point itself is refused.
    unsigned int precision;
    bool allowMinus;
    const char* typed;
    const char* shown;
};

class NumberTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(NumberTyping, RefusesKeysThatCannotLeadToANumber)
{
    // The control is a child of the host and is deleted with it. Its edit is looked up from the
    // host.
    QWidget host;
    new CMyAdptCtrlLineEditNum(&host, GetParam().precision, GetParam().allowMinus);
    auto* edit = host.findChild<QLineEdit*>("Auto_QLineEdit");
    // Keys arrive one at a time, so a refused one is dropped and the next still counts. "1.2.3"
    // loses its second point and becomes "1.23"; with no decimals "-12.5" becomes "-125".
    QTest::keyClicks(edit, GetParam().typed);
    EXPECT_EQ(edit->text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(CMyAdptCtrlLineEditNum, NumberTyping,
    ::testing::Values(TypingCase{"twoDecimals", 2, false, "12.34", "12.34"},
                      TypingCase{"thirdDecimalRefused", 2, false, "12.345", "12.34"},
                      TypingCase{"minusRefused", 2, false, "-1", "1"},
                      TypingCase{"lettersRefused", 2, false, "1a2", "12"},
                      TypingCase{"secondPointRefused", 2, false, "1.2.3", "1.23"},
                      TypingCase{"wholeNumbersWithMinus", 0, true, "-12.5", "-125"},
                      TypingCase{"oneDecimal", 1, true, "-0.25", "-0.2"}),
    CaseName());

struct NumberValueCase {
    // Both the value set and the text expected.
    const char* name;
    const char* value;
};

class NumberValues : public ::testing::TestWithParam<NumberValueCase> {};

// A record's number is shown as the record holds it, even one that could not
// be typed, and an empty one empties the edit: the previous record's number
// never stays on show.
TEST_P(NumberValues, AreShownAsGiven)
{
    CMyAdaptiveWidget widget(fieldOf(39));
    // Leaves an earlier number in the edit, so the empty case fails if setting an empty value does
    // not clear it.
    widget.setData(CBasePropertyUnit("7"), false);
    widget.setData(CBasePropertyUnit(GetParam().value), false);
    EXPECT_EQ(widget.findChild<QLineEdit*>("Auto_QLineEdit")->text(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(CMyAdptCtrlLineEditNum, NumberValues,
    ::testing::Values(NumberValueCase{"whole", "12"}, NumberValueCase{"trailingPoint", "12."},
                      NumberValueCase{"twoDecimals", "12.34"}, NumberValueCase{"threeDecimals", "12.345"},
                      NumberValueCase{"negative", "-1"}, NumberValueCase{"empty", ""}),
    CaseName());

// --- Reference and button ---

CBasePropertyUnit pickedRow(const char* name, const char* id)
{
    // A row as a picker would return it: a name to show and an id behind it. The alias lets the id
    // be read as "supplierId" too, as the test below does after a report.
    CBasePropertyUnit unit{QString::fromLatin1(name)};
    unit.setAliases({{"supplierId", "id"}});
    unit.setSubValue("id", id);
    return unit;
}

TEST(AdaptiveReference, PickIsReportedWholeWhenAnythingOfItDiffers)
{
    CMyAdaptiveWidget widget(fieldOf(55));
    widget.setData(pickedRow("Ostrel", "17"), false);
    ReportedValues reported(widget);

    // Same name and same id, so nothing is reported although a report is asked for.
    widget.setData(pickedRow("Ostrel", "17"), true);
    EXPECT_TRUE(reported.texts().isEmpty());

    widget.setData(pickedRow("Kelto", "21"), true);
    ASSERT_EQ(reported.texts(), QStringList{"Kelto"});
    EXPECT_EQ(reported.last().subValue("supplierId"), "21");

    // Another row of the same name.
    widget.setData(pickedRow("Kelto", "22"), true);
    // The list keeps growing, so the first Kelto is still in it. The second is there because the
    // id went from 21 to 22; comparing names alone would have missed this pick.
    ASSERT_EQ(reported.texts(), (QStringList{"Kelto", "Kelto"}));
    EXPECT_EQ(reported.last().subValue("id"), "22");
}

// The press only asks for a picker. The value must stay as it was until a picked row is set.
TEST(AdaptiveReference, PickerPressChangesNothing)
{
    CMyAdaptiveWidget widget(fieldOf(55));
    widget.setData(pickedRow("Ostrel", "17"), false);
    ReportedValues reported(widget);
    auto* edit = widget.findChild<CMyLineEditWithBut*>("Auto_CMyRefer_EditWithBut");
    QTest::keyClicks(edit, "typed");
    QTest::mouseClick(edit->findChild<QPushButton*>("mSubBut"), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "Ostrel");
    EXPECT_TRUE(reported.texts().isEmpty());
}

TEST(CMyLineEditWithBut, IgnoresTypingAndReportsItsButton)
{
    CMyLineEditWithBut edit;
    QSignalSpy clicked(&edit, &CMyLineEditWithBut::clicked);
    QTest::keyClicks(&edit, "abc");
    EXPECT_EQ(edit.text(), "");
    auto* button = edit.findChild<QPushButton*>("mSubBut");
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

struct ButtonCase {
    const char* name;
    const char* value;
    // An empty value is shown as the word NULL, and an ampersand is doubled as in the radio
    // captions.
    const char* shown;
};

class ButtonText : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonText, ShowsTheValueAsWrittenOrNull)
{
    CMyAdaptiveWidget widget(fieldOf(59));
    widget.setData(CBasePropertyUnit(GetParam().value), true);
    EXPECT_EQ(widget.findChild<QPushButton*>("Auto_QPushButton")->text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(CMyAdptCtrlButton, ButtonText,
    ::testing::Values(ButtonCase{"empty", "", "NULL"}, ButtonCase{"value", "Open", "Open"},
                      ButtonCase{"ampersand", "R&D", "R&&D"}),
    CaseName());

} // namespace
} // namespace widgets_tests
