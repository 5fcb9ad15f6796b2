// The view's opens, with their boxes answered in the user's place, and the
// markup that an open merges in and a save takes out again.
#include "SheetglassRun.h"
#include "ViewerWindow.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/markup/MarkupLayers.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kelto::drawkit::Database;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

// What lies at the markup path of a row; markupFile makes the file, or leaves it out, before the
// open.
enum class Markup { None, Good, Missing, Empty, Unreadable };

struct OpenRow {
    const char* name;
    const char* fileName;   // the drawing as it lies in the folder
    std::string given;      // the path given, relative to the folder; "@" stands for the folder
    Markup markup;
    bool opened;
    std::vector<std::string> boxes;  // the start of each box's text, in order
    bool temporary;
};

class InteractiveOpen : public ::testing::TestWithParam<OpenRow> {};

// Gives the markup path for a row and puts the file there where the case wants one. None gives an
// empty path, so the open gets no markup; Missing gives a path in the folder at which nothing is
// written.
std::string markupFile(const ViewerWindow& window, Markup markup)
{
    switch (markup) {
    case Markup::None:
        return {};
    case Markup::Good:
        return window.copy("markup.mkp", "review.mkp");
    case Markup::Missing:
        return window.folder().file("gone.mkp");
    case Markup::Empty:
        return window.folder().write("empty.mkp", "");
    case Markup::Unreadable:
        return window.folder().write("bad.mkp", "this is no drawing\n");
    }
    return {};
}

// Puts the test's folder in for each "@", since the folder is known only at run time: with the
// folder /tmp/x, "@/sheet.dwg" becomes "/tmp/x/sheet.dwg". Rows use it for the given path and for
// box texts that quote a path.
std::string expand(const std::string& text, const std::string& folder)
{
    std::string expanded = text;
    // The search starts at the front again after each replacement, so the folder's own path must
    // hold no "@" for the loop to end.
    for (std::size_t at; (at = expanded.find('@')) != std::string::npos;)
        expanded.replace(at, 1, folder);
    return expanded;
}

// Opens the row's drawing as a user would and compares the result, the boxes shown, and the state
// that the view and the application are left in.
TEST_P(InteractiveOpen, OpensOrTellsWhy)
{
    const OpenRow& row = GetParam();
    ViewerWindow window;
    // The same drawing is copied whatever name the row gives it, so sheet.pdf holds a readable
    // drawing and is refused for its name, not for its content.
    window.copy("writeback.dxf", row.fileName);
    const std::string markup = markupFile(window, row.markup);
    ScriptedAnswerer answers;
    // One acceptance is queued for each expected box. This has to come before the open, because
    // the boxes come up and are answered inside that call.
    for (std::size_t index = 0; index < row.boxes.size(); ++index)
        answers.push([](QDialog& box) { box.accept(); return int(QDialog::Accepted); });
    const QString path = QString::fromStdString(expand(row.given, window.folder().path()));
    EXPECT_EQ(window.view().OpenDrawing(path, QString::fromStdString(markup), true), row.opened);
    // The count must match before the loop below uses the row's indexes on the records.
    ASSERT_EQ(answers.records().size(), int(row.boxes.size()));
    for (std::size_t index = 0; index < row.boxes.size(); ++index) {
        const QString expected = QString::fromStdString(expand(row.boxes[index], window.folder().path()));
        const QStringList& texts = answers.records().at(int(index)).texts;
        // A box has several texts and the message may be any of them. The row gives just its
        // start, so the match is by prefix.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.startsWith(expected); }))
            << texts.join("|").toStdString();
    }
    // A markup file that fails leaves the drawing shown without markup; an
    // empty one holds no markup yet and takes the reviewer's first save.
    EXPECT_EQ(window.view().drawingOpen(), row.opened);
    // The box that reports the failed markup also says that the drawing stays open, and the view
    // drops the bad file's path instead of keeping it as its markup file.
    if (row.markup == Markup::Unreadable) {
        EXPECT_TRUE(answers.records().last().texts.join('\n').contains("The drawing is shown without the markup."));
        EXPECT_TRUE(window.view().markupFilePath().isEmpty());
    }
    if (row.markup == Markup::Empty)
        EXPECT_EQ(window.view().markupFilePath(), QString::fromStdString(markup));
    // Neither file has an entity to merge, so the view must list none, though the two differ in
    // whether the path is kept.
    if (row.markup == Markup::Empty || row.markup == Markup::Unreadable)
        EXPECT_TRUE(window.view().markupIds().empty());
    // The flag is set on the application's state, not on the view; sheet_del is the row that
    // expects it.
    EXPECT_EQ(window.state().temporaryDrawing(), row.temporary);
}

// The three rows with a bad markup file still expect opened to be true with one box: a markup
// problem is told to the user but does not refuse the drawing. A missing or unsupported drawing
// does.
INSTANTIATE_TEST_SUITE_P(Rows, InteractiveOpen, ::testing::Values(
    OpenRow{"ExtensionInCapitals", "SHEET.DWG", "@/SHEET.DWG", Markup::None, true, {}, false},
    OpenRow{"TrailingBlanks", "sheet.dwg", "@/sheet.dwg  ", Markup::None, true, {}, false},
    OpenRow{"PdfFile", "sheet.pdf", "@/sheet.pdf", Markup::None, false,
            {"Unsupported file format,please use another browser to open."}, false},
    OpenRow{"TemporaryDrawing", "sheet_del", "@/sheet_del", Markup::None, true, {}, true},
    // Its last four characters end in the quote: not a drawing's name here.
    OpenRow{"WrappedPath", "sheet.dwg", "\"@/sheet.dwg\"", Markup::None, false,
            {"Unsupported file format,please use another browser to open."}, false},
    OpenRow{"MissingDrawing", "sheet.dwg", "@/other.dwg", Markup::None, false,
            {"File not found, This file may been deleted or moved.\nPath:@/other.dwg"}, false},
    OpenRow{"WithMarkup", "sheet.dwg", "@/sheet.dwg", Markup::Good, true, {}, false},
    OpenRow{"MissingMarkup", "sheet.dwg", "@/sheet.dwg", Markup::Missing, true,
            {"File not found, This file may been deleted or moved.\nPath:@/gone.mkp"}, false},
    OpenRow{"EmptyMarkup", "sheet.dwg", "@/sheet.dwg", Markup::Empty, true,
            {"Path:@/empty.mkp\nFile size is 0KB.This is a wrong file."}, false},
    OpenRow{"UnreadableMarkup", "sheet.dwg", "@/sheet.dwg", Markup::Unreadable, true,
            {"Load .mkp file failed ！"}, false}), CaseName());

// The batch open reports by its return value where the interactive one shows a box.
TEST(BatchOpen, FindsAWrappedPathAndAnswersMinusOneForAnUnreadableMarkupFile)
{
    ViewerWindow window;
    const std::string drawing = window.copy("writeback.dxf", "sheet.dwg");
    ScriptedAnswerer answers;
    // The same quoted form is refused by the interactive open in the WrappedPath row; here the
    // quotes are taken off and the drawing is found.
    EXPECT_EQ(window.view().OpenDrawingForBatch(QString::fromStdString("\"" + drawing + "\""), {}, false),
              CLookwellView::Opened);
    const std::string bad = window.folder().write("bad.mkp", "this is no drawing\n");
    EXPECT_EQ(window.view().OpenDrawingForBatch(QString::fromStdString(drawing), QString::fromStdString(bad), false),
              CLookwellView::MarkupUnreadable);
    // No answer was queued, and an empty record shows that neither open asked for one, not even
    // the one that failed.
    EXPECT_TRUE(answers.records().isEmpty());
}

// Counts the entities on markup layers in all block records, which takes in the layouts' blocks as
// well as block definitions, so markup is found wherever the merge put it.
std::size_t markupEntities(const Database& database)
{
    std::size_t count = 0;
    for (const auto record : database.tableRecords("BLOCK_RECORD")) {
        for (const auto entity : database.entities(record))
            count += MarkupLayers::isMarkupLayer(MarkupLayers::layerOf(database, entity)) ? 1 : 0;
    }
    return count;
}

// The sheet with a markup layer of its own (green) for reviewer 设计.
std::string sheetWithMarkupLayer(const ViewerWindow& window)
{
    kelto::drawkit::DrawingError error;
    auto sheet = Database::readFile(SheetglassRun::fixture("writeback.dxf"), &error);
    // Colour 3 differs from the 1 expected after the merge, so a layer record left over from the
    // sheet would show up in the test.
    sheet->addLayer("MACKUPFROMQOX_设计", 3);
    const std::string path = window.folder().file("sheet.dwg");
    sheet->writeFile(path, &error);
    return path;
}

// Follows one sheet through a merge and a save: the markup's layer takes the place of the sheet's
// layer of that name, the rest of the sheet keeps its own records, and the saved file has no
// markup while the open view still does.
TEST(MarkupMerge, ReplacesMarkupLayersOnlyAndASaveLeavesTheMarkupOut)
{
    ViewerWindow window;
    const std::string drawing = sheetWithMarkupLayer(window);
    const std::string before = window.folder().file("before.dxf");
    // The copy must be made before the save, which writes over the drawing; it is the base for the
    // comparison at the end.
    std::filesystem::copy_file(drawing, before);
    const std::string markup = window.copy("markup.mkp", "sheet.mkp");
    ScriptedAnswerer answers;
    ASSERT_TRUE(window.proxy().OpenDrawingWithMarkup(QString::fromStdString(drawing), QString::fromStdString(markup),
                                                     QStringLiteral("设计"), QStringLiteral("张三")));
    EXPECT_EQ(window.view().markupIds().size(), 3u) << "two of 设计, one of 校对, not the line on layer 0";
    Database& merged = *window.document().database();
    // Group 62 is a layer's colour. The sheet had 3 here, so 1 shows that the markup's layer
    // replaced it.
    EXPECT_EQ(merged.object(merged.findRecord("LAYER", "MACKUPFROMQOX_设计"))->integer(62), 1);
    // Group 3 of a text style is its font file. Styles are not markup, so the sheet's value has to
    // survive the merge.
    EXPECT_EQ(merged.object(merged.findRecord("STYLE", "STANDARD"))->value(3), "txt") << "the sheet's own style";

    // Markup is made active first, so the save is tried while there is markup on show to leave
    // out.
    window.proxy().EnableMarkup(true);
    ASSERT_TRUE(window.view().markupActive());
    ASSERT_TRUE(window.proxy().SaveDrawing());
    // The name's absence from the file's bytes covers both the layer records and the entities that
    // would refer to them.
    EXPECT_EQ(kelto::testing::readFile(drawing).find("MACKUPFROMQOX"), std::string::npos);
    // The save must not strip the database in memory: the same three entities that the merge
    // brought in are still there.
    EXPECT_EQ(markupEntities(*window.document().database()), 3u) << "the view still shows the markup";
    // The saved sheet is the one it was without its markup layer.
    std::string changes = kelto::drawkit::test::ezdxfCheck({"changes", before, drawing});
    EXPECT_EQ(changes.find("STYLE"), std::string::npos) << changes;
    EXPECT_TRUE(answers.records().isEmpty());
}

} // namespace
