/*
 * Runs the plot style editor on a temporary copy of a table file and checks where the edits end
 * up. A scripted answer changes cells of the open dialog and then presses OK or Cancel. The test
 * compares the caller's table with a copy kept from before, edited by hand for the OK case, and
 * finally checks that the file itself was left alone.
 */
#include "platform/drawkit/plot/PlotStyleFile.h"
#include "platform/drawkit/widgets/PlotStyleTableEditor.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QDialog>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace kelto::drawkit {
namespace {

using kelto::testing::operator<<;

struct EditorRow {
    std::string name;
    QString button;
    bool copiedBack;
};

class DrawkitPlotStyleTableEditor : public ::testing::TestWithParam<EditorRow> {};

// Ticks grey scale and types a red colour into the first style, and a
// screening the table cannot hold into the third, then presses the row's button.
ScriptedAnswerer::Answer editThenPress(const QString& button)
{
    return [button](QDialog& dialog) {
        auto* styles = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget_styles"));
        if (!styles)
            return int(QDialog::Rejected);
        // These calls change the items just as a user's edit would, and the dialog has to react at
        // once, because the cell texts are read back before any button is pressed.
        styles->item(0, PlotStyleTableEditor::GreyScaleColumn)->setCheckState(Qt::Checked);
        styles->item(0, PlotStyleTableEditor::ColorColumn)->setText(QStringLiteral("#ff0000"));
        styles->item(2, PlotStyleTableEditor::ScreeningColumn)->setText(QStringLiteral("140"));
        styles->item(3, PlotStyleTableEditor::LineWeightColumn)->setText(QStringLiteral("0.35"));
        // 140 lies outside 0-100, so the cell returns to its old 100. The colour, typed in lower
        // case, comes back in upper case, which shows that it was parsed and written anew.
        EXPECT_EQ(styles->item(2, PlotStyleTableEditor::ScreeningColumn)->text(), QStringLiteral("100"));
        EXPECT_EQ(styles->item(0, PlotStyleTableEditor::ColorColumn)->text(), QStringLiteral("#FF0000"));
        return ScriptedAnswerer::click(button)(dialog);
    };
}

TEST_P(DrawkitPlotStyleTableEditor, EditsOnlyTheTableInMemory)
{
    kelto::testing::TempDir folder;
    const std::string path = folder.file("acad.ctb");
    std::filesystem::copy_file(kelto::testing::sourceDir() + "/platform/drawkit/plotstyles/acad.ctb", path);
    const std::string bytes = kelto::testing::readFile(path);
    // The time is kept along with the bytes because rewriting identical content would leave the
    // bytes equal but move the time.
    const auto modified = std::filesystem::last_write_time(path);
    DrawingError error;
    auto table = PlotStyleFile::readFile(path, &error);
    ASSERT_TRUE(table) << error.message;
    // A separate copy is needed, since edit() changes the table it is given in place.
    const PlotStyleTable original = *table;

    ScriptedAnswerer answers;
    answers.push(editThenPress(GetParam().button));
    EXPECT_EQ(PlotStyleTableEditor::edit(QString::fromStdString(path), *table), GetParam().copiedBack);

    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records().at(0).dialogClass, QStringLiteral("kelto::drawkit::PlotStyleTableEditor"));
    if (GetParam().copiedBack) {
        // Only three values differ. The refused screening of the third style is absent here, so a
        // 140 that slipped through would fail the comparison.
        PlotStyleTable expected = original;
        expected.styles()[0].greyScale = true;
        expected.styles()[0].color = 0xFF0000;
        expected.styles()[3].lineWeight = 0.35;
        EXPECT_EQ(*table, expected);
    } else {
        EXPECT_EQ(*table, original);
    }
    EXPECT_EQ(kelto::testing::readFile(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), modified);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawkitPlotStyleTableEditor,
                         ::testing::Values(EditorRow{"OkCopiesTheEditBack", "pushButton_ok", true},
                                           EditorRow{"CancelLeavesTheTable", "pushButton_cancel", false}),
                         kelto::testing::CaseName());

} // namespace
} // namespace kelto::drawkit
