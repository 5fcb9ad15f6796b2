// The page setup dialog on the plot drawing with printers of the test's own:
// how it starts from the history, what each change writes, and the preset
// of an automatic print.
#include "PrintFixtures.h"

#include "platform/drawkit/command/ScriptedInput.h"
#include "platform/drawkit/plot/StandardScales.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/print/CPageSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using kelto::drawkit::Layout;
using kelto::drawkit::ScriptedInput;
using kelto::testing::CaseName;
using kelto::testing::operator<<;
using PlotOption = kelto::drawkit::Layout::PlotOption;

// The dialog's controls carry their number as object name. findChild also checks the type, so a
// control of another class counts as missing; the throw then fails the test with the number
// instead of following a null pointer.
template <typename Widget>
Widget& control(CPageSetupDlg& dialog, int id)
{
    auto* widget = dialog.findChild<Widget*>(QString::number(id));
    if (!widget)
        throw std::runtime_error("no control " + std::to_string(id));
    return *widget;
}

void choose(CPageSetupDlg& dialog, int id, const QString& entry)
{
    auto& combo = control<QComboBox>(dialog, id);
    const int index = combo.findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo.setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it is
    // emitted by hand for the dialog to react.
    emit combo.activated(index);
}

// Stands in for typing and leaving the field: setText alone does not emit editingFinished. It also
// bypasses the field's validator, so text passed here is not filtered.
void type(CPageSetupDlg& dialog, int id, const QString& text)
{
    auto& edit = control<QLineEdit>(dialog, id);
    edit.setText(text);
    emit edit.editingFinished();
}

// Orientation is 0 for portrait and 1 for landscape. The rotation counts quarter turns, from 0 to
// 3.
struct RotationRow {
    const char* name;
    double width;
    double height;
    int orientation;
    bool upsideDown;
    int rotation;
};

class Rotation : public ::testing::TestWithParam<RotationRow> {};

TEST_P(Rotation, FollowsTheSheetsOwnOrientation)
{
    const RotationRow& row = GetParam();
    // A turn is needed when the wanted orientation differs from the sheet's own: landscape on 210
    // x 297 gives 1, on 420 x 297 it gives 0. Upside down adds two quarter turns, so 1 becomes 3.
    EXPECT_EQ(CPageSetupDlg::rotationFor(row.width, row.height, row.orientation, row.upsideDown), row.rotation);
}

INSTANTIATE_TEST_SUITE_P(PageSetup, Rotation,
                         ::testing::Values(RotationRow{"PortraitOnPortrait", 210, 297, 0, false, 0},
                                           RotationRow{"LandscapeOnPortrait", 210, 297, 1, false, 1},
                                           RotationRow{"LandscapeOnPortraitUpsideDown", 210, 297, 1, true, 3},
                                           RotationRow{"PortraitOnLandscape", 420, 297, 0, false, 1},
                                           RotationRow{"LandscapeOnLandscape", 420, 297, 1, false, 0},
                                           RotationRow{"PortraitOnLandscapeUpsideDown", 420, 297, 0, true, 3}),
                         CaseName());

struct RememberedOrientationRow {
    const char* name;
    const char* history;
    int rotation;
    bool landscapeChecked;
    bool upsideDownChecked;
};

class RememberedOrientation : public ::testing::TestWithParam<RememberedOrientationRow> {};

TEST_P(RememberedOrientation, TurnsTheLayoutAtStart)
{
    PrintBench bench;
    // The device line is common to all rows, so the sheet is the same each time and only the
    // remembered orientation varies.
    bench.remember(std::string("DeviceName=Office Colour\n") + GetParam().history);
    Layout layout = bench.model();
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
    ASSERT_TRUE(dialog.OnInitDialog());
    // The drawing's A3 stays, as the office printer's portrait sheet.
    EXPECT_EQ(layout.plotDevice(), "Office Colour");
    // The sheet must be upright for the expected rotations to hold; on a landscape sheet 0 and 1
    // would change places.
    EXPECT_GT(layout.paperHeight(), layout.paperWidth());
    EXPECT_EQ(layout.plotRotation(), GetParam().rotation);
    EXPECT_EQ(control<QRadioButton>(dialog, 1142).isChecked(), GetParam().landscapeChecked);
    EXPECT_EQ(control<QCheckBox>(dialog, 1261).isChecked(), GetParam().upsideDownChecked);
}

INSTANTIATE_TEST_SUITE_P(
    PageSetup, RememberedOrientation,
    ::testing::Values(RememberedOrientationRow{"LandscapeOnPortraitPaper", "DrawingOrientation=TRUE\n", 1, true, false},
                      RememberedOrientationRow{"UpsideDown", "DrawingOrientation=TRUE\nPlotUpsideDown=TRUE\n", 3, true,
                                               true},
                      RememberedOrientationRow{"Portrait", "DrawingOrientation=FALSE\n", 0, false, false}),
    CaseName());

TEST(PageSetup, InchOffsetsAreShownInInchesAndStoredInMillimetres)
{
    PrintBench bench;
    bench.remember("DeviceName=DWG To PDF.pc3\nCenterThePlot=FALSE\n");
    Layout layout = bench.model();
    // Paper units 0 are inches. The layout still keeps its origin in millimetres, so 25.4 and 50.8
    // have to appear as 1 and 2.
    layout.setPaperUnits(0);
    layout.setPlotRotation(0);
    layout.setPlotOrigin({25.4, 50.8});
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(control<QLineEdit>(dialog, 1137).text(), "1");
    EXPECT_EQ(control<QLineEdit>(dialog, 1138).text(), "2");
    // The unit label follows its own value: exactly 1 takes the singular, 2 the plural. After 3.5
    // is typed, the first label changes as well.
    EXPECT_EQ(control<QLabel>(dialog, 1146).text(), "inch");
    EXPECT_EQ(control<QLabel>(dialog, 1147).text(), "inches");
    EXPECT_TRUE(control<QLineEdit>(dialog, 1137).isEnabled());

    type(dialog, 1137, QStringLiteral("3.5"));
    // 3.5 inches are stored as 88.9 mm. The other offset must keep its 50.8, so editing one field
    // does not disturb its neighbour.
    EXPECT_DOUBLE_EQ(layout.plotOrigin().x, 3.5 * 25.4);
    EXPECT_DOUBLE_EQ(layout.plotOrigin().y, 50.8);
    EXPECT_EQ(control<QLineEdit>(dialog, 1137).text(), "3.5");
    EXPECT_EQ(control<QLabel>(dialog, 1146).text(), "inches");
}

TEST(PageSetup, CustomUnitsComeBackAsStoredAndTakeADecimalPoint)
{
    PrintBench bench;
    // The history keeps six decimals, while the field shows the number without trailing zeros:
    // 2.500000 appears as 2.5.
    bench.remember("DeviceName=DWG To PDF.pc3\nPaperScaleUnit=2.500000\nDrawingScaleUnit=1.000000\n");
    Layout layout = bench.model();
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
    ASSERT_TRUE(dialog.OnInitDialog());
    auto& paperUnits = control<QLineEdit>(dialog, 1139);
    EXPECT_EQ(paperUnits.text(), "2.5");
    EXPECT_TRUE(paperUnits.isEnabled());

    // validate takes the text and the cursor position by reference, so both need to be variables.
    int position = 0;
    QString typed = QStringLiteral("7.25");
    EXPECT_EQ(paperUnits.validator()->validate(typed, position), QValidator::Acceptable);
    typed = QStringLiteral("1.2.3");
    // Invalid, and not Intermediate, is the point here: a line edit refuses the keystroke that
    // would make the text invalid, so a second decimal point or a minus sign cannot be typed at
    // all.
    EXPECT_EQ(paperUnits.validator()->validate(typed, position), QValidator::Invalid);
    typed = QStringLiteral("-1");
    EXPECT_EQ(paperUnits.validator()->validate(typed, position), QValidator::Invalid);

    type(dialog, 1140, QStringLiteral("4"));
    // Only the drawing units were typed; the paper units stay at the remembered 2.5, giving a
    // custom scale of 2.5 to 4 instead of a standard one.
    EXPECT_DOUBLE_EQ(layout.plotScalePaperUnits(), 2.5);
    EXPECT_DOUBLE_EQ(layout.plotScaleDrawingUnits(), 4.0);
    EXPECT_FALSE(layout.option(PlotOption::UseStandardScale));
    dialog.OnOK();
    EXPECT_EQ(bench.rememberedValue("PaperScaleUnit"), "2.500000");
    EXPECT_EQ(bench.rememberedValue("DrawingScaleUnit"), "4.000000");
}

TEST(PageSetup, APresetTakesItsPaperLandscapeCentredFittedOnTheExtents)
{
    PrintBench bench;
    // The history asks for a picked window and no centring, the opposite of what an automatic
    // print needs, so the checks show that the preset wins over it.
    bench.remember("DeviceName=Office Colour\nPlotAreaType=Window\nCenterThePlot=FALSE\n");
    Layout layout = bench.model();
    ScriptedInput input;
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), &input);
    // The preset must be given before OnInitDialog, which applies it. Spaces around the name and
    // its case do not matter: "  a3 " finds the sheet A3.
    dialog.presetPaper(QStringLiteral("  a3 "), CPageSetupDlg::Landscape);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(layout.paperName(), "A3");
    EXPECT_EQ(control<QComboBox>(dialog, 1135).currentText(), "A3");
    EXPECT_GT(layout.paperHeight(), layout.paperWidth());
    // The office printer's A3 stands upright, so the landscape preset shows up as one quarter turn
    // and not as a wider sheet.
    EXPECT_EQ(layout.plotRotation(), 1);
    EXPECT_TRUE(layout.option(PlotOption::Centered));
    EXPECT_TRUE(layout.option(PlotOption::UseStandardScale));
    EXPECT_EQ(layout.standardScaleType(), kelto::drawkit::StandardScales::kScaledToFit);
    EXPECT_EQ(layout.plotType(), 1);
    EXPECT_EQ(control<QComboBox>(dialog, 1148).currentText(), "Extents");
    // The style table comes from the preset, as the history names none; on a first use without a
    // preset it stays empty.
    EXPECT_EQ(layout.styleSheet(), "acad.ctb");
    // The remembered window is not picked: nobody is there to pick it.
    EXPECT_TRUE(input.requests().empty());
}

TEST(PageSetup, FirstUseTakesTheDefaultPrinterAndCreatesTheHistory)
{
    PrintBench bench;
    Layout layout = bench.model();
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
    // Checked after the dialog was constructed, so it is OnInitDialog and not the constructor that
    // creates the history file.
    ASSERT_FALSE(std::filesystem::exists(bench.historyFile().toStdString()));
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(bench.printers().defaultPrinter(), "Office Colour");
    EXPECT_EQ(layout.plotDevice(), "Office Colour");
    EXPECT_EQ(bench.rememberedValue("DeviceName"), "Office Colour");
    // Without a remembered FitToPaper the scale is a custom one.
    EXPECT_FALSE(layout.option(PlotOption::UseStandardScale));
    EXPECT_EQ(control<QComboBox>(dialog, 1136).currentText(), "Custom");
    EXPECT_EQ(layout.styleSheet(), "");
    EXPECT_EQ(control<QComboBox>(dialog, 1268).currentText(), "None");
}

TEST(PageSetup, ARememberedWindowAsksForTwoCorners)
{
    PrintBench bench;
    bench.remember("DeviceName=DWG To PDF.pc3\nPlotAreaType=Window\n");
    Layout layout = bench.model();
    ScriptedInput input;
    // The corners are picked upper left first, then lower right. The layout needs them sorted, so
    // (10, 20) and (110, 5) become the lower left (10, 5) and the upper right (110, 20).
    input.push(ScriptedInput::point({10, 20, 0}));
    input.push(ScriptedInput::point({110, 5, 0}));
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), &input);
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(input.requests().size(), 2u);
    EXPECT_EQ(input.requests()[0].prompt, "Specify first corner:");
    EXPECT_EQ(input.requests()[1].prompt, "Specify opposite corner:");
    EXPECT_EQ(layout.plotType(), 4);
    EXPECT_DOUBLE_EQ(layout.windowLowerLeft().x, 10);
    EXPECT_DOUBLE_EQ(layout.windowLowerLeft().y, 5);
    EXPECT_DOUBLE_EQ(layout.windowUpperRight().x, 110);
    EXPECT_DOUBLE_EQ(layout.windowUpperRight().y, 20);
    EXPECT_EQ(control<QLineEdit>(dialog, 1277).text(), "10.000000");
    EXPECT_EQ(control<QLineEdit>(dialog, 1280).text(), "20.000000");
    // The coordinate fields carry the values but are not for the user to see. The dialog itself is
    // never shown here, so isVisible would be false for every control; isHidden and isVisibleTo
    // tell which ones it would show.
    EXPECT_TRUE(control<QLineEdit>(dialog, 1277).isHidden());
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("1257"))->isVisibleTo(&dialog));
}

// One change made in the dialog, with the history key and value it must leave behind and a test of
// its effect on the layout.
struct ChangeRow {
    const char* name;
    const char* layout;
    std::function<void(CPageSetupDlg&)> change;
    const char* key;
    const char* value;
    std::function<bool(const Layout&)> applied;
};

class Change : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(Change, WritesItsKeyAndSetsTheLayout)
{
    PrintBench bench;
    // Starting from Extents keeps the dialog from asking for a window, for which no input is
    // supplied, and makes the later choice of Limits a real change.
    bench.remember("DeviceName=Office Colour\nPlotAreaType=Extents\n");
    Layout layout = bench.layout(GetParam().layout);
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
    ASSERT_TRUE(dialog.OnInitDialog());
    GetParam().change(dialog);
    // OnOK is not called before this check: a change reaches the history file at once, not when
    // the dialog closes.
    EXPECT_EQ(bench.rememberedValue(GetParam().key), GetParam().value);
    EXPECT_TRUE(GetParam().applied(layout));
}

// QAbstractButton is the common base of check boxes and radio buttons, so one helper serves both.
// A click flips a check box, so the value a row expects depends on the state the layout starts
// with.
std::function<void(CPageSetupDlg&)> click(int id)
{
    return [id](CPageSetupDlg& dialog) { control<QAbstractButton>(dialog, id).click(); };
}

std::function<void(CPageSetupDlg&)> pick(int id, const char* entry)
{
    // The lambda keeps only the pointer to the entry, so the text must live as long as the table;
    // string literals do.
    return [id, entry](CPageSetupDlg& dialog) { choose(dialog, id, QString::fromUtf8(entry)); };
}

// The paperspace rows use the A3 Sheet because such options belong to a paper layout; in the model
// control 1265 is disabled and a click on it does nothing. UpsideDown tests only the bit worth two
// quarter turns, so it holds for a rotation of 2 as well as 3.
INSTANTIATE_TEST_SUITE_P(
    PageSetup, Change,
    ::testing::Values(
        ChangeRow{"Device", "Model", pick(1143, "Plotter Mono"), "DeviceName", "Plotter Mono",
                  [](const Layout& layout) { return layout.plotDevice() == "Plotter Mono"; }},
        ChangeRow{"Paper", "Model", pick(1135, "A3"), "PageSize", "A3",
                  [](const Layout& layout) { return layout.paperName() == "A3"; }},
        ChangeRow{"Landscape", "Model", click(1142), "DrawingOrientation", "TRUE",
                  [](const Layout& layout) { return layout.plotRotation() == 1; }},
        ChangeRow{"UpsideDown", "Model", click(1261), "PlotUpsideDown", "TRUE",
                  [](const Layout& layout) { return (layout.plotRotation() & 2) != 0; }},
        ChangeRow{"Centre", "Model", click(1258), "CenterThePlot", "TRUE",
                  [](const Layout& layout) { return layout.option(PlotOption::Centered); }},
        ChangeRow{"Fit", "Model", click(1259), "FitToPaper", "TRUE",
                  [](const Layout& layout) { return layout.isScaledToFit(); }},
        ChangeRow{"Scale", "Model", pick(1136, "1:50"), "PaperScaleValues", "1:50",
                  [](const Layout& layout) { return layout.standardScaleType() == 25; }},
        ChangeRow{"Area", "Model", pick(1148, "Limits"), "PlotAreaType", "Limits",
                  [](const Layout& layout) { return layout.plotType() == 2; }},
        ChangeRow{"StyleTable", "Model", pick(1268, "monochrome.ctb"), "PlotStyleFiles", "monochrome.ctb",
                  [](const Layout& layout) { return layout.styleSheet() == "monochrome.ctb"; }},
        ChangeRow{"ObjectLineweights", "Model", click(1262), "PlotObjectLW", "TRUE",
                  [](const Layout& layout) { return layout.option(PlotOption::PlotObjectLineWeights); }},
        ChangeRow{"PlotStyles", "Model", click(1264), "PlotWithPlotStyles", "TRUE",
                  [](const Layout& layout) { return layout.option(PlotOption::PlotWithPlotStyles); }},
        // The sheet plots paper space last: the click turns it off.
        ChangeRow{"PaperspaceLast", "A3 Sheet", click(1265), "PlotPaperspaceLast", "FALSE",
                  [](const Layout& layout) { return !layout.option(PlotOption::PlotPaperSpaceLast); }},
        ChangeRow{"HidePaperspace", "A3 Sheet", click(1263), "HidePaperspaceObjects", "TRUE",
                  [](const Layout& layout) { return layout.option(PlotOption::HidePaperSpaceObjects); }},
        ChangeRow{"ScaleLineweights", "A3 Sheet", click(1260), "PaperScaleLineWeights", "TRUE",
                  [](const Layout& layout) { return layout.option(PlotOption::ScaleLineWeights); }}),
    CaseName());

TEST(PageSetup, AModelAndAPaperLayoutOfferTheirOwnAreas)
{
    PrintBench bench;
    bench.remember("DeviceName=DWG To PDF.pc3\n");
    for (const auto& [name, areas] : {std::pair<std::string, QStringList>{"Model", {"Display", "Extents", "Limits", "View", "Window"}},
                                      std::pair<std::string, QStringList>{"A3 Sheet", {"Display", "Extents", "Layout", "Window"}}}) {
        // The layout and dialog are made afresh for each name, so the second list cannot contain
        // entries left from the first.
        Layout layout = bench.layout(name);
        CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
        ASSERT_TRUE(dialog.OnInitDialog());
        auto& area = control<QComboBox>(dialog, 1148);
        QStringList shown;
        for (int index = 0; index < area.count(); ++index)
            shown << area.itemText(index);
        // The lists are compared in order as well as in content. Limits and View are offered in
        // the model only, and Layout on a paper layout only.
        EXPECT_EQ(shown, areas) << name;
        EXPECT_EQ(control<QCheckBox>(dialog, 1265).isEnabled(), name != "Model") << name;
        EXPECT_EQ(control<QCheckBox>(dialog, 1276).isEnabled(), name != "Model") << name;
    }
}

TEST(PageSetup, AHistoryThatCannotBeWrittenIsToldOnceAChangeIsMade)
{
    PrintBench bench;
    // A folder where the file should be: nothing can be written there.
    std::filesystem::create_directory(bench.historyFile().toStdString());
    Layout layout = bench.model();
    // The answerer has to be in place before OnInitDialog, because the first write, and with it
    // the first box, already happens while the dialog starts.
    ScriptedAnswerer answers;
    // Each change that cannot be remembered is told.
    for (int box = 0; box < 64; ++box)
        answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_FALSE(answers.records().isEmpty());
    EXPECT_TRUE(answers.records().at(0).texts.contains(QStringLiteral("Could not open history file.")));
    // Failing to write the history does not stop the setup: the default printer is still applied
    // to the layout.
    EXPECT_EQ(layout.plotDevice(), "Office Colour");
}

TEST(PageSetup, AnAutomaticPrintOnlyLogsAHistoryThatCannotBeWritten)
{
    PrintBench bench;
    std::filesystem::create_directory(bench.historyFile().toStdString());
    Layout layout = bench.model();
    // No answer is queued, as no box may appear: nobody would be there to close it during an
    // automatic print. The empty record list below checks this.
    ScriptedAnswerer answers;
    CPageSetupDlg dialog(layout, bench.validator(), bench.printers(), bench.history(), nullptr);
    dialog.presetPaper(QStringLiteral("A4"), CPageSetupDlg::Portrait);
    dialog.setAutoAccept(true);
    // With auto accept set, run() ends as Accepted without a user, and the preset paper is in the
    // layout even though the history could not be saved.
    EXPECT_EQ(dialog.run(), QDialog::Accepted);
    EXPECT_TRUE(answers.records().isEmpty());
    EXPECT_EQ(layout.paperName(), "A4");
}

} // namespace
