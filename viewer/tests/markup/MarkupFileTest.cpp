// Markup files: reviewers' marks saved beside the drawing, read back with
// ezdxf, loaded and merged, shown and hidden.
#include "MarkupDrawingSetup.h"
#include "MarkupViewer.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "platform/win/FileLock.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "viewer/app/LookwellCommand.h"
#include "viewer/markup/MarkupFile.h"
#include "viewer/markup/MarkupLayers.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using kelto::drawkit::Database;
using kelto::viewer::test::MarkupViewer;
using Lines = std::vector<std::string>;

namespace {

using kelto::testing::operator<<;

// The entity lines of ezdxf's listing, without the drawing's own.
Lines marks(const QString& path)
{
    // Each listing line names an entity's layout, type and layer, so the reviewer's layer name in
    // it marks a markup entity. The layer records listed after them, "layer NAME on|off", carry
    // the same names and are passed over by their prefix.
    Lines found;
    for (const std::string& line : MarkupViewer::entities(path)) {
        if (line.find("MACKUPFROMQOX") != std::string::npos && line.rfind("layer ", 0) != 0)
            found.push_back(line);
    }
    // Sorting makes the comparison independent of the order in the file. Duplicates stay, so two
    // lines of one reviewer give two equal strings and a mark written twice shows up in the count.
    std::sort(found.begin(), found.end());
    return found;
}

std::string layerOfEntity(const Database& drawing, kelto::drawkit::ObjectId id)
{
    return MarkupLayers::layerOf(drawing, id);
}

struct TargetRow {
    const char* name;
    const char* drawing;
    const char* target;
};

class DefaultTarget : public ::testing::TestWithParam<TargetRow> {};

// Only a dot in the last path component starts an extension. "/a.b/x_del" has its dot in the
// folder, so ".mkp" is appended; "x.tar.dxf" loses just ".dxf" and becomes "x.tar.mkp". A
// backslash ends a folder as a slash does, which the "C:\\a.b\\x" row holds to.
TEST_P(DefaultTarget, ReplacesTheFileNamesExtension)
{
    EXPECT_EQ(MarkupFile::defaultPath(QString::fromUtf8(GetParam().drawing)), QString::fromUtf8(GetParam().target));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DefaultTarget,
    ::testing::Values(TargetRow{"DotInFolder", "/a.b/x_del", "/a.b/x_del.mkp"},
                      TargetRow{"NoDot", "/d/x_del", "/d/x_del.mkp"}, TargetRow{"Drawing", "/d/x.dwg", "/d/x.mkp"},
                      TargetRow{"TwoDots", "/d/x.tar.dxf", "/d/x.tar.mkp"},
                      TargetRow{"BackslashFolder", "C:\\a.b\\x", "C:\\a.b\\x.mkp"}),
    kelto::testing::CaseName());

TEST(MarkupFile, AChosenTargetWithoutExtensionGetsOne)
{
    // The dot of folder "a.b" does not count as an extension here either. An extension the user
    // typed is kept, even a foreign one such as ".old", so this differs from defaultPath, which
    // replaces it.
    EXPECT_EQ(MarkupFile::withExtension(QStringLiteral("/a.b/review")), QStringLiteral("/a.b/review.mkp"));
    EXPECT_EQ(MarkupFile::withExtension(QStringLiteral("/d/review.old")), QStringLiteral("/d/review.old"));
}

// A save rewrites the current reviewer's layer in the file from the drawing and leaves the other
// layers there as they are. The steps follow one target file through three saves: B's one line,
// then A's two beside it, then A's one after a deletion.
TEST(MarkupFile, SavingAsAReplacesAsMarksAndKeepsBs)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("B"));
    viewer.drawLine(1);
    viewer.view().OnSaveMarkup();
    const QString target = viewer.file("sheet.mkp");
    EXPECT_TRUE(viewer.view().markupSaved());
    EXPECT_EQ(viewer.view().markupFilePath(), target);

    // Changing the reviewer comes before showing the markup, the order openSheet also uses, and
    // before drawLine, because the line goes to the layer of whoever is current when the command
    // runs.
    viewer.state().setReviewer(QStringLiteral("A"));
    viewer.view().setMarkupVisible(true);
    viewer.drawLine(2);
    viewer.drawLine(3);
    viewer.view().OnSaveMarkup();
    EXPECT_EQ(marks(target), (Lines{"Model: LINE MACKUPFROMQOX_A", "Model: LINE MACKUPFROMQOX_A",
                                    "Model: LINE MACKUPFROMQOX_B"}));

    // A takes one of the two back and saves again.
    Database& drawing = *viewer.document().database();
    // The delete command is given its entities through the document's working selection set. The
    // loop stops at the first entity on A's layer, so exactly one of A's two lines goes and B's is
    // not selected.
    auto chosen = viewer.document().workingSelectionSet();
    for (const auto id : drawing.entities(drawing.modelSpace())) {
        if (layerOfEntity(drawing, id) == "MACKUPFROMQOX_A") {
            chosen->add(id);
            break;
        }
    }
    viewer.view().setEditEnabled(true);
    viewer.view().runCommand(LookwellCommand::MarkupDelete);
    // Deleting a mark is a change to the markup like drawing one: the saved state of the earlier
    // save must be dropped, or the deletion could go unnoticed on closing.
    EXPECT_FALSE(viewer.view().markupSaved());
    viewer.view().OnSaveMarkup();
    // The file goes from two A lines to one, which shows that A's layer is replaced and not added
    // to. Adding would have left three.
    EXPECT_EQ(marks(target), (Lines{"Model: LINE MACKUPFROMQOX_A", "Model: LINE MACKUPFROMQOX_B"}));
}

// A reviewer's save that starts while another's is under way waits for it,
// then reads what it wrote: neither loses the other's marks.
TEST(MarkupFile, ASaveWaitsForAnotherReviewersSaveAndKeepsItsMarks)
{
    kelto::testing::TempDir folder;
    const QString target = QString::fromStdString(folder.file("shared.mkp"));
    // Builds a drawing with a single line on the reviewer's own layer, without a viewer, so that
    // each of the two saves has exactly one mark to contribute.
    auto reviewerDrawing = [](const char* reviewer) {
        std::unique_ptr<Database> drawing = Database::createNew("AC1018");
        const std::string layer = MarkupLayers::layerName(QString::fromLatin1(reviewer)).toStdString();
        drawing->addLayer(layer, 1);
        drawing->appendEntity(drawing->modelSpace(),
                              kelto::drawkit::EntityFactory::line({layer, 256}, {0, 0, 0}, {1, 1, 0}));
        return drawing;
    };
    const auto a = reviewerDrawing("A");
    const auto b = reviewerDrawing("B");
    QString errorA;
    std::thread saveOfA;
    {
        // B's save holds the file: A's save starts meanwhile.
        const kelto::win::FileLock bSaving((target + ".lock").toStdString());
        ASSERT_TRUE(bSaving.isLocked()) << bSaving.error();
        // The thread uses the drawing, the target and errorA by reference. All three are declared
        // outside the block and outlive the join.
        saveOfA = std::thread([&] { MarkupFile::save(*a, QStringLiteral("A"), target, &errorA); });
        kelto::drawkit::DrawingError failure;
        // This is an EXPECT on purpose-built ground: an ASSERT would return while the thread is
        // still joinable, and destroying a joinable std::thread ends the whole process.
        EXPECT_TRUE(b->writeFile(target.toStdString(), &failure)) << failure.message;
    }
    saveOfA.join();
    // errorA is read only after the join, when A's thread can no longer write to it.
    EXPECT_EQ(errorA.toStdString(), "");
    EXPECT_EQ(marks(target), (Lines{"Model: LINE MACKUPFROMQOX_A", "Model: LINE MACKUPFROMQOX_B"}));
}

// A save that another reviewer's save keeps waiting gives up after its
// limit and says why: the window's thread never waits without end.
TEST(MarkupFile, ASaveHeldUpByAnotherReviewersEndsWithinItsLimitAndSaysWhy)
{
    kelto::testing::TempDir folder;
    const QString target = QString::fromStdString(folder.file("shared.mkp"));
    MarkupCommandRun run(QStringLiteral("A"));
    run.lineOn(MarkupLayers::layerName(QStringLiteral("A")).toStdString());
    // Held until the test ends, so the save below can never get the lock and has to run into its
    // limit.
    const kelto::win::FileLock otherSave((target + ".lock").toStdString());
    ASSERT_TRUE(otherSave.isLocked()) << otherSave.error();
    QString error;
    EXPECT_FALSE(MarkupFile::save(run.drawing(), QStringLiteral("A"), target, &error));
    // Only the start of the message is fixed; whatever the save adds after it is left open.
    EXPECT_TRUE(error.startsWith("Another reviewer is saving the markup; try again.")) << error.toStdString();
    // A save that gives up must not leave a target behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(target));
}

// An empty markup file holds no markup yet: the first save fills it.
TEST(MarkupFile, AnEmptyFileTakesTheFirstSave)
{
    kelto::testing::TempDir folder;
    // The file exists but has zero bytes, so it cannot be read as a drawing. The save has to treat
    // it like a missing file and not report it as damaged.
    const QString target = QString::fromStdString(folder.write("empty.mkp", ""));
    MarkupCommandRun run(QStringLiteral("A"));
    run.lineOn(MarkupLayers::layerName(QStringLiteral("A")).toStdString());
    QString error;
    EXPECT_TRUE(MarkupFile::save(run.drawing(), QStringLiteral("A"), target, &error)) << error.toStdString();
    EXPECT_EQ(marks(target), (Lines{"Model: LINE MACKUPFROMQOX_A"}));
}

// "A" is a prefix of "AB", and so are their layer names. Layers must be compared by the whole
// name: a prefix match would take MACKUPFROMQOX_AB for A's layer when A's save replaces its marks.
TEST(MarkupFile, SavingAsANeitherErasesNorMovesABsMarks)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("AB"));
    viewer.drawLine(1);
    viewer.view().OnSaveMarkup();
    viewer.state().setReviewer(QStringLiteral("A"));
    viewer.view().setMarkupVisible(true);
    viewer.drawLine(2);
    viewer.view().OnSaveMarkup();
    EXPECT_EQ(marks(viewer.file("sheet.mkp")), (Lines{"Model: LINE MACKUPFROMQOX_A", "Model: LINE MACKUPFROMQOX_AB"}));
    const Database& drawing = *viewer.document().database();
    Lines layers;
    for (const auto id : drawing.entities(drawing.modelSpace())) {
        if (MarkupLayers::isMarkupLayer(layerOfEntity(drawing, id)))
            layers.push_back(layerOfEntity(drawing, id));
    }
    // The list is not sorted, so it follows model space: AB's line was drawn first and A's second.
    // Each is still on its own layer in the open drawing, as well as in the file.
    EXPECT_EQ(layers, (Lines{"MACKUPFROMQOX_AB", "MACKUPFROMQOX_A"}));
}

// The flags after the name hold the view mode to set, the layer's state after the first and the
// second toggle, and whether markup is active at the end.
struct ShowRow {
    const char* name;
    bool viewMode;
    bool onAfterFirst;
    bool onAfterSecond;
    bool activeAfterSecond;
};

class ShowMarkup : public ::testing::TestWithParam<ShowRow> {};

// openSheet leaves the layer shown. With view mode off the first call hides it and the second
// shows it again; with view mode on both calls leave it on.
TEST_P(ShowMarkup, TogglesOnlyWithViewModeOff)
{
    const ShowRow& row = GetParam();
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("A"));
    viewer.view().setViewMode(row.viewMode);
    const Database& drawing = *viewer.document().database();
    // Group code 62 of a layer record is its colour, and a negative colour means that the layer is
    // off. A record without the code counts as off here.
    const auto layerOn = [&] {
        return drawing.object(drawing.findRecord("LAYER", "MACKUPFROMQOX_A"))->integer(62).value_or(0) > 0;
    };
    viewer.view().OnShowMarkup();
    EXPECT_EQ(layerOn(), row.onAfterFirst);
    viewer.view().OnShowMarkup();
    EXPECT_EQ(layerOn(), row.onAfterSecond);
    EXPECT_EQ(viewer.view().markupActive(), row.activeAfterSecond);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShowMarkup,
                         ::testing::Values(ShowRow{"ViewModeOff", false, false, true, true},
                                           ShowRow{"ViewModeOn", true, true, true, true}),
                         kelto::testing::CaseName());

TEST(MarkupFile, LoadingAnotherReviewersFileMergesIt)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("A"));
    const QString review = viewer.copy("markup.mkp", "review.mkp");
    ScriptedAnswerer answers;
    // The answer must be queued before OnLoadMarkup, which opens the dialog and returns only when
    // it is closed. The handler stands in for the user: it checks the filters, picks the file and
    // accepts.
    answers.push([review](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.nameFilters(), (QStringList{"MarkupFile (*.mkp)", "All Files (*)"}));
        files.selectFile(review);
        return int(QDialog::Accepted);
    });
    viewer.view().OnLoadMarkup();
    // The chosen file also becomes the path for saving, in place of one derived from the drawing's
    // name.
    EXPECT_EQ(viewer.view().markupSavePath(), review);
    const Database& drawing = *viewer.document().database();
    Lines layers;
    for (const auto id : drawing.entities(drawing.modelSpace())) {
        if (MarkupLayers::isMarkupLayer(layerOfEntity(drawing, id)))
            layers.push_back(drawing.object(id)->type().data() + (" " + layerOfEntity(drawing, id)));
    }
    std::sort(layers.begin(), layers.end());
    // The merge keeps every mark on the layer of the reviewer who made it. Reviewer A has loaded
    // the file but drawn nothing, so A's layer holds no mark.
    EXPECT_EQ(layers, (Lines{"CIRCLE MACKUPFROMQOX_校对", "LINE MACKUPFROMQOX_设计", "MTEXT MACKUPFROMQOX_设计"}));
}

TEST(MarkupFile, TheSavedDrawingHoldsNoMarkupAndLayerZeroIsCurrent)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("A"));
    viewer.drawLine(1);
    // Establishes that the markup layer is current before the save, so that the "0" read back
    // below is the work of SaveDrawing. A current layer that the file does not contain would leave
    // its header pointing at nothing.
    ASSERT_EQ(viewer.document().database()->headerValue("$CLAYER", 8), "MACKUPFROMQOX_A");
    EXPECT_TRUE(viewer.view().SaveDrawing());
    // The whole listing is searched here, not marks(), because it also has the layer records:
    // neither an entity nor an empty markup layer may remain.
    const Lines saved = MarkupViewer::entities(viewer.file("sheet.dxf"));
    EXPECT_TRUE(std::none_of(saved.begin(), saved.end(),
                             [](const std::string& line) { return line.find("MACKUPFROMQOX") != std::string::npos; }));
    kelto::drawkit::DrawingError error;
    EXPECT_EQ(Database::readFile(viewer.file("sheet.dxf").toStdString(), &error)->headerValue("$CLAYER", 8), "0");
}

// Records a markup file brings for its marks (a text style, a block) are
// the markup's, not the drawing's: the saved drawing is without them.
TEST(MarkupFile, TheSavedDrawingHoldsNoRecordTheMergeBroughtIn)
{
    MarkupViewer viewer;
    const QString markupPath = viewer.reviewMarkupWithRecords("review.mkp");
    ASSERT_FALSE(markupPath.isEmpty());

    viewer.view().OpenDrawingWithMarkup(viewer.copy("writeback.dxf", "sheet.dxf"), markupPath,
                                        QStringLiteral("设计"), QStringLiteral("张三"));
    const Database& drawing = *viewer.document().database();
    // The records must be in the open drawing first; otherwise their absence from the saved file
    // would prove nothing.
    ASSERT_TRUE(drawing.findRecord("STYLE", "ReviewNotes"));
    ASSERT_TRUE(drawing.findBlock("REVIEW_STAMP"));
    viewer.view().setMarkupVisible(true);
    EXPECT_TRUE(viewer.view().SaveDrawing());
    const std::string saved = viewer.file("sheet.dxf").toStdString();
    for (const char* name : {"ReviewNotes", "REVIEW_STAMP", "MACKUPFROMQOX_校对"})
        EXPECT_EQ(kelto::drawkit::test::ezdxfCheck({"holding", saved, name}), "") << name;
    // Still shown in the viewer after the save.
    EXPECT_TRUE(drawing.findRecord("STYLE", "ReviewNotes"));
}

// Loading the markup file that is already merged takes its first merge back:
// every mark shows once, and the records of every merge stay out of the
// saved drawing.
TEST(MarkupFile, LoadingTheSameFileAgainShowsEachMarkOnce)
{
    MarkupViewer viewer;
    const QString markupPath = viewer.reviewMarkupWithRecords("review.mkp");
    // This is the first merge, and the two loads below repeat it. Were earlier merges kept, the
    // two marks would be six.
    viewer.view().OpenDrawingWithMarkup(viewer.copy("writeback.dxf", "sheet.dxf"), markupPath,
                                        QStringLiteral("设计"), QStringLiteral("张三"));
    viewer.state().setReviewer(QStringLiteral("校对"));
    viewer.view().setMarkupVisible(true);
    viewer.view().OnLoadMarkup();
    viewer.view().OnLoadMarkup();
    EXPECT_EQ(viewer.view().markupIds().size(), 2u) << "the text and the stamp, once";

    viewer.view().OnSaveMarkup();
    // The circle inside the block is on layer "0", so marks() counts the text and the block
    // reference only.
    EXPECT_EQ(marks(markupPath).size(), 2u) << "each mark once in the markup file";
    EXPECT_TRUE(viewer.view().SaveDrawing());
    const std::string saved = viewer.file("sheet.dxf").toStdString();
    for (const char* name : {"ReviewNotes", "REVIEW_STAMP", "MACKUPFROMQOX_校对"})
        EXPECT_EQ(kelto::drawkit::test::ezdxfCheck({"holding", saved, name}), "") << name;
}

// Marks drawn and saved, then the markup file loaded again, show and save
// once: the file's layer takes the place of the drawing's.
TEST(MarkupFile, LoadingAfterASaveKeepsEachDrawnMarkOnce)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("A"));
    viewer.drawLine(1);
    viewer.view().OnSaveMarkup();
    const QString markupPath = viewer.view().markupFilePath();
    ASSERT_EQ(marks(markupPath).size(), 1u);
    // Two rounds make a mistake grow: if a load added to the drawing's marks, the single line
    // would become 2 after the first round and 4 after the second.
    for (int round = 0; round < 2; ++round) {
        viewer.view().OnLoadMarkup();
        viewer.view().OnSaveMarkup();
    }
    const Database& drawing = *viewer.document().database();
    EXPECT_EQ(MarkupLayers::marksOn(drawing, MarkupLayers::layerName(QStringLiteral("A")).toStdString()).size(), 1u);
    EXPECT_EQ(marks(markupPath).size(), 1u) << "each mark once in the markup file";
}

// Closing with "Save changes?" saves the drawing without markup: the
// reviewer's marks not yet in the markup file are offered a save first.
struct CloseRow {
    const char* name;
    QMessageBox::StandardButton markupAnswer;
    bool closed;
    std::size_t marksInFile;
};

class CloseWithUnsavedMarks : public ::testing::TestWithParam<CloseRow> {};

// Two questions come in a fixed order, first about the drawing and then about the markup, and the
// scripted answers are used in that order. Only Cancel on the second keeps the window open.
TEST_P(CloseWithUnsavedMarks, AsksAboutTheMarkup)
{
    const CloseRow& row = GetParam();
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", {}, QStringLiteral("A"));
    // The window has to be visible at the start, since the test reads "closed" from its being
    // hidden.
    viewer.frame().show();
    viewer.drawLine(1);
    ASSERT_TRUE(viewer.document().IsModified());
    ScriptedAnswerer answers;
    answers.push([](QDialog&) { return int(QMessageBox::Yes); });
    const QMessageBox::StandardButton markupAnswer = row.markupAnswer;
    answers.push([markupAnswer](QDialog&) { return int(markupAnswer); });
    viewer.frame().close();
    // An ASSERT, because the second record is read next and would not exist had only one question
    // been asked.
    ASSERT_EQ(answers.records().size(), 2);
    EXPECT_TRUE(answers.records()[1].texts.join(' ').contains("Your markup is not saved"))
        << answers.records()[1].texts.join('|').toStdString();
    EXPECT_EQ(!viewer.frame().isVisible(), row.closed);
    const QString markupFile = viewer.file("sheet.mkp");
    // After No or Cancel there may be no markup file at all, which counts as no marks.
    EXPECT_EQ(QFileInfo::exists(markupFile) ? marks(markupFile).size() : 0u, row.marksInFile);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWithUnsavedMarks,
                         ::testing::Values(CloseRow{"YesSavesTheMarkupAndTheDrawing", QMessageBox::Yes, true, 1},
                                           CloseRow{"NoLosesTheMarksKnowingly", QMessageBox::No, true, 0},
                                           CloseRow{"CancelKeepsTheWindow", QMessageBox::Cancel, false, 0}),
                         kelto::testing::CaseName());

TEST(MarkupFile, AMergeKeepsTheDrawingsOwnTextStyle)
{
    MarkupViewer viewer;
    viewer.openSheet("sheet.dxf", viewer.copy("markup.mkp", "review.mkp"), QStringLiteral("A"));
    const Database& drawing = *viewer.document().database();
    // Both files can have a record of this name. Group code 3 of a text style is its font file, so
    // "simsun.ttf" here would mean that the markup's record had replaced the drawing's and changed
    // how its texts look.
    const auto* standard = drawing.object(drawing.findRecord("STYLE", "STANDARD"));
    ASSERT_NE(standard, nullptr);
    EXPECT_NE(standard->value(3), "simsun.ttf");
}

} // namespace
