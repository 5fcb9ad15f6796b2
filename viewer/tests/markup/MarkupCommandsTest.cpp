// The seven markup commands on the kit's scripted input, their dialogs
// answered in the user's place.
#include "MarkupDrawingSetup.h"

#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/markup/CMarkupText.h"
#include "viewer/markup/CQoxEdit.h"
#include "viewer/markup/MarkupDrawing.h"
#include "viewer/markup/MarkupLayers.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using kelto::drawkit::Database;
using kelto::drawkit::ObjectId;
using kelto::drawkit::Point3;
using kelto::drawkit::ScriptedInput;
using kelto::drawkit::SelectionSet;
using kelto::viewer::test::MarkupCommandRun;

namespace {

using kelto::testing::operator<<;

// Reads the leader's vertices back from its raw group pairs. findAll gives the index of each group
// 10 in the AcDbLeader part, and the y value is taken from the pair right after it, so this relies
// on 10 and 20 being neighbours. The z is set to 0 whatever the drawing holds. The id must name an
// existing leader, since the object is used without a null check.
std::vector<Point3> leaderVertices(const Database& drawing, ObjectId leader)
{
    std::vector<Point3> points;
    const auto* object = drawing.object(leader);
    for (const std::size_t index : object->findAll(10, "AcDbLeader"))
        points.push_back({std::stod(object->pairs()[index].value), std::stod(object->pairs()[index + 1].value), 0});
    return points;
}

// Types the text into the note dialog and presses OK.
ScriptedAnswerer::Answer typeNote(const QString& text)
{
    // The text is captured by value because the answer runs later, when the command opens its
    // dialog. The cast to a reference throws std::bad_cast if some other dialog comes up first, so
    // a wrong dialog cannot pass as a note.
    return [text](QDialog& dialog) {
        auto& note = dynamic_cast<CMarkupText&>(dialog);
        note.edit().setPlainText(text);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("button1")), Qt::LeftButton);
        // Returns the result the click left in the dialog, not a fixed Accepted, so the answer
        // depends on the OK button really working.
        return dialog.result();
    };
}

// Answers the colour dialog with the given colour. It also checks that the dialog opens on
// QColor(2, 0, 0), so each test using it covers the starting colour as well. Accepted is returned
// as the answer without pressing a button.
ScriptedAnswerer::Answer pickColor(const QColor& color)
{
    return [color](QDialog& dialog) {
        auto& colors = dynamic_cast<QColorDialog&>(dialog);
        EXPECT_EQ(colors.currentColor(), QColor(2, 0, 0));
        colors.setCurrentColor(color);
        return int(QDialog::Accepted);
    };
}

// Two scripted points make one line. The layer is checked because the command has to draw on the
// reviewer's own layer, and group 11, the line's end, must be the second point. Only the second
// request is checked for the rubber band, since the first has no earlier point to stretch from.
TEST(MarkupCommands, ExLineDrawsOnTheReviewersLayerWithARubberBand)
{
    MarkupCommandRun run;
    run.input().push(ScriptedInput::point({1, 2, 0}));
    run.input().push(ScriptedInput::point({5, 6, 0}));
    EXPECT_EQ(run.run("ExLine"), "");
    const auto lines = run.entities("LINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(MarkupLayers::layerOf(run.drawing(), lines[0]), "MACKUPFROMQOX_A");
    EXPECT_EQ(run.drawing().object(lines[0])->point(11)->y, 6);
    ASSERT_EQ(run.input().requests().size(), 2u);
    EXPECT_EQ(run.input().requests()[1].options, kelto::drawkit::InputOptions::kRubberBand);
}

// One way of ending the freehand line; both rows share the picks and the expected vertices.
struct TrailRow {
    const char* name;
    ScriptedInput::Answer end;
};

class FreehandTrail : public ::testing::TestWithParam<TrailRow> {};

// Three picks, two of them with cursor positions tracked on the way, then the row's ending.
// Neither an empty input nor a cancel may discard the polyline: both must keep all the vertices
// gathered so far.
TEST_P(FreehandTrail, EndsWithEveryVertex)
{
    MarkupCommandRun run;
    run.input().push(ScriptedInput::point({0, 0, 0}));
    run.input().push(ScriptedInput::point({10, 0, 0}).tracking(std::vector<Point3>{{1, 1, 0}, {2, 2, 0}}));
    run.input().push(ScriptedInput::point({20, 0, 0}).tracking(std::vector<Point3>{{3, 3, 0}}));
    run.input().push(GetParam().end);
    EXPECT_EQ(run.run("ExPolyLine"), "");
    const auto polylines = run.entities("LWPOLYLINE");
    ASSERT_EQ(polylines.size(), 1u);
    // The cursor's trail goes in first, each picked point at its count.
    std::vector<std::pair<double, double>> vertices;
    for (const auto& vertex : MarkupDrawing::polylineVertices(run.drawing(), polylines[0]))
        vertices.emplace_back(vertex.x, vertex.y);
    // The order follows from putting each tracked position at the front and each pick at the index
    // of the picks before it. After (0,0), the trail (1,1), (2,2) gives 2,2 | 1,1 | 0,0 and the
    // pick (10,0) goes in at index 1. Then (3,3) goes to the front and (20,0) in at index 2, which
    // gives the list below.
    EXPECT_EQ(vertices, (std::vector<std::pair<double, double>>{{3, 3}, {2, 2}, {20, 0}, {10, 0}, {1, 1}, {0, 0}}));
    // Group 90 is the vertex count, three picks plus three tracked positions, and has to agree
    // with the list above. Group 70 at 0 means the polyline is open.
    EXPECT_EQ(run.drawing().object(polylines[0])->integer(90), 6);
    EXPECT_EQ(run.drawing().object(polylines[0])->integer(70), 0);
    EXPECT_EQ(run.input().requests().back().options, kelto::drawkit::InputOptions::kFreehand);
    EXPECT_TRUE(run.input().requests().back().tracked);
}

INSTANTIATE_TEST_SUITE_P(Ends, FreehandTrail,
                         ::testing::Values(TrailRow{"EmptyInput", ScriptedInput::empty()},
                                           TrailRow{"Cancel", ScriptedInput::cancel()}),
                         kelto::testing::CaseName());

TEST(MarkupCommands, ExCircleTakesTheRadius)
{
    MarkupCommandRun run;
    run.input().push(ScriptedInput::point({5, 5, 0}));
    // The distance 3.0 is only reported while the cursor moves. The circle must end with the
    // answered 7.5, not with the last tracked radius.
    run.input().push(ScriptedInput::distance(7.5).tracking(std::vector<double>{3.0}));
    EXPECT_EQ(run.run("ExCircle"), "");
    const auto circles = run.entities("CIRCLE");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(run.drawing().object(circles[0])->real(40), 7.5);
    EXPECT_EQ(run.input().requests()[1].prompt, "\nSpecify radius of sphere: ");
    EXPECT_EQ(run.input().requests()[1].options, kelto::drawkit::InputOptions::kNonNegative);
    EXPECT_TRUE(run.input().requests()[1].tracked);
}

// The expected sizes of a note placed at (1000, 1000). The leader's vertices follow from the
// height h: the first lies 2h left of and 6h below the note, the second 4h straight below it. With
// h = 10 that gives (980, 940) and (1000, 960); with h = 1000 it gives (-1000, -5000) and (1000,
// -3000).
struct NoteRow {
    const char* name;
    bool scaled;  // annotation scale 1:100
    double height;
    std::vector<std::pair<double, double>> leader;
};

class NoteAtScale : public ::testing::TestWithParam<NoteRow> {};

// Places a note, checks its size, text and leader, then edits the same note. The dialog's answer
// and the point are both queued before the command runs, because the command asks for them while
// it is running.
TEST_P(NoteAtScale, SizesTheNoteAndItsLeader)
{
    const NoteRow& row = GetParam();
    MarkupCommandRun run;
    // The other row sets no annotation scale at all, so it also covers the size a note gets when
    // the test leaves the new drawing as it is.
    if (row.scaled)
        kelto::viewer::test::setAnnotationScale(run.drawing(), "1:100", 1, 100);
    ScriptedAnswerer answers;
    // Braces, the backslash and the line break all have a meaning in MTEXT contents. The text has
    // to come back from mtextPlainText exactly as typed, so they must be escaped on writing and
    // restored on reading.
    answers.push(typeNote(QStringLiteral("孔距有误\n请核对 {A}\\B")));
    run.input().push(ScriptedInput::point({1000, 1000, 0}));
    EXPECT_EQ(run.run("ExMText"), "");
    const auto notes = run.entities("MTEXT");
    const auto leaders = run.entities("LEADER");
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(leaders.size(), 1u);
    const auto* note = run.drawing().object(notes[0]);
    EXPECT_EQ(note->real(40), row.height);
    EXPECT_EQ(note->point(10)->x, 1000);
    EXPECT_EQ(note->integer(71), 1);
    EXPECT_EQ(run.drawing().decodeText(note->value(7)), "宋体");
    EXPECT_EQ(MarkupDrawing::mtextPlainText(run.drawing(), notes[0]), QStringLiteral("孔距有误\n请核对 {A}\\B"));
    std::vector<std::pair<double, double>> leader;
    for (const auto& vertex : leaderVertices(run.drawing(), leaders[0]))
        leader.emplace_back(vertex.x, vertex.y);
    EXPECT_EQ(leader, row.leader);
    // Group 340 ties the leader to its note by handle; without it the two would be unrelated
    // entities.
    EXPECT_EQ(run.drawing().object(leaders[0])->handleAt(340), note->handle());
    EXPECT_EQ(run.drawing().object(leaders[0])->integer(420), 0xFF0000);
    // ezdxf reads what was written without a fault.
    EXPECT_EQ(kelto::drawkit::test::ezdxfCheck({"audit", run.save("note.dxf")}), "");

    // Edited without touching "Fonts", the note takes the font's own height.
    answers.push(typeNote(QStringLiteral("孔距已改")));
    // The leader is selected ahead of the note, so the command has to find the note in a mixed
    // selection and not just take the first entity.
    run.input().push(ScriptedInput::selection(SelectionSet({leaders[0], notes[0]})));
    EXPECT_EQ(run.run("EditMText"), "");
    EXPECT_EQ(run.drawing().object(notes[0])->real(40), 10);
    EXPECT_EQ(MarkupDrawing::mtextPlainText(run.drawing(), notes[0]), QStringLiteral("孔距已改"));
    // Record 0 belongs to the dialog of ExMText, so record 1 is the one EditMText opened.
    EXPECT_TRUE(answers.records().at(1).texts.contains(QStringLiteral("Please enter the text content:")));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, NoteAtScale,
    ::testing::Values(NoteRow{"OneToHundred", true, 1000, {{-1000, -5000}, {1000, -3000}}},
                      NoteRow{"OneToOne", false, 10, {{980, 940}, {1000, 960}}}),
    kelto::testing::CaseName());

// Covers a font dialog accepted with nothing changed, which must leave the note's face as it was.
TEST(MarkupCommands, TheFontDialogKeepsTheNotesFaceUnlessAnotherIsChosen)
{
    MarkupCommandRun run;
    ScriptedAnswerer answers;
    answers.push([](QDialog& dialog) {
        auto& note = dynamic_cast<CMarkupText&>(dialog);
        EXPECT_EQ(note.font().face, QStringLiteral("宋体"));
        note.edit().setPlainText(QStringLiteral("注释"));
        // The click opens the font dialog while this answer is still running, so the second answer
        // is used up inside the first. Both therefore have to be queued before the command starts.
        note.findChild<QPushButton*>(QStringLiteral("button204"))->click();
        note.OnOK();
        return dialog.result();
    });
    answers.push([](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<QFontDialog*>(&dialog), nullptr);
        return int(QDialog::Accepted);
    });
    run.input().push(ScriptedInput::point({0, 0, 0}));
    EXPECT_EQ(run.run("ExMText"), "");
    // Nothing left in the queue shows that the font dialog really opened. Otherwise the unchanged
    // face below would prove nothing.
    EXPECT_EQ(answers.pending(), 0);
    const auto* note = run.drawing().object(run.entities("MTEXT").at(0));
    EXPECT_EQ(run.drawing().decodeText(note->value(7)), "宋体");
}

// Follows a chosen QFont into the note's font and on into a text style. The pixel size 16 becomes
// the height -16, the Windows convention for a character height, and bold becomes the weight 700.
TEST(MarkupCommands, ABoldFontGivesABoldTrueTypeStyle)
{
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setBold(true);
    chosen.setPixelSize(16);
    const MarkupDrawing::NoteFont font = CMarkupText::noteFont(chosen, MarkupDrawing::NoteFont());
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.height, -16);
    MarkupCommandRun run;
    EXPECT_EQ(MarkupDrawing::noteTextStyle(run.drawing(), font, 1.0), "DejaVu Sans");
    const auto& pairs = run.drawing().object(run.drawing().findRecord("STYLE", "DejaVu Sans"))->pairs();
    const auto face = std::find_if(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.code == 1000; });
    // Must be an ASSERT, as the lines below dereference the iterator and its successor.
    ASSERT_NE(face, pairs.end());
    EXPECT_EQ(face->value, "DejaVu Sans");
    // The flags come in the pair right after the face name and are compared as decimal text:
    // 0x02000000 | 50 is 33554482.
    EXPECT_EQ(std::next(face)->value, std::to_string(0x02000000 | 50));
}

// Escape in the dialog does not undo the command: the note stays with empty text, and its leader
// keeps both vertices. Group 71 at 1 means the leader still has its arrowhead.
TEST(MarkupCommands, ACancelledNoteLeavesAnEmptyTextAndItsLeader)
{
    MarkupCommandRun run;
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::key(Qt::Key_Escape));
    run.input().push(ScriptedInput::point({10, 10, 0}));
    EXPECT_EQ(run.run("ExMText"), "");
    const auto notes = run.entities("MTEXT");
    const auto leaders = run.entities("LEADER");
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_EQ(MarkupDrawing::mtextPlainText(run.drawing(), notes[0]), QString());
    EXPECT_EQ(leaderVertices(run.drawing(), leaders[0]).size(), 2u);
    EXPECT_EQ(run.drawing().object(leaders[0])->integer(71), 1);
}

// The line lies on the reviewer's own layer, so only its type can keep it from being recoloured.
// No group 420 may appear on it.
TEST(MarkupCommands, ExColorSetRecoloursNotesAndLeadersOnly)
{
    MarkupCommandRun run;
    ScriptedAnswerer answers;
    answers.push(typeNote(QStringLiteral("注")));
    run.input().push(ScriptedInput::point({10, 10, 0}));
    ASSERT_EQ(run.run("ExMText"), "");
    const ObjectId line = run.lineOn("MACKUPFROMQOX_A");
    const ObjectId note = run.entities("MTEXT").at(0);
    const ObjectId leader = run.entities("LEADER").at(0);
    answers.push(pickColor(QColor(0, 128, 255)));
    run.input().push(ScriptedInput::selection(SelectionSet({line, note, leader})));
    EXPECT_EQ(run.run("ExColorSet"), "");
    EXPECT_FALSE(run.drawing().object(line)->has(420));
    EXPECT_EQ(run.drawing().object(note)->integer(420), 0x0080FF);
    EXPECT_EQ(run.drawing().object(leader)->integer(420), 0x0080FF);
    const auto& pairs = run.drawing().object(leader)->pairs();
    // The leader's dimension style override is a list of pairs, a 1070 with the variable's number
    // followed by its value. 176 is the dimension line colour, so the value to check is in the
    // next pair.
    const auto dimensionLine = std::find_if(pairs.begin(), pairs.end(), [](const auto& pair) {
        return pair.code == 1070 && pair.value == "176";
    });
    ASSERT_NE(dimensionLine, pairs.end());
    // The colour's RGB sits below a leading byte C2: 0xC2000000 + 0x0080FF is 3254812927. The text
    // must be this positive number, not its negative 32-bit form.
    EXPECT_EQ(std::next(dimensionLine)->value, std::to_string(0xC20080FFLL));
    EXPECT_EQ(kelto::drawkit::test::ezdxfCheck({"audit", run.save("colours.dxf")}), "");
}

// The layer of reviewer AB begins with the whole layer name of reviewer A, so a comparison by
// prefix would erase the wrong line. The line on layer 0 stands for the drawing's own content.
TEST(MarkupCommands, ForceEraseTakesOnlyTheReviewersOwnLayer)
{
    MarkupCommandRun run(QStringLiteral("A"));
    const ObjectId own = run.lineOn("MACKUPFROMQOX_A");
    const ObjectId longer = run.lineOn("MACKUPFROMQOX_AB");
    const ObjectId drawingLine = run.lineOn("0");
    run.input().push(ScriptedInput::selection(SelectionSet({own, longer, drawingLine})));
    EXPECT_EQ(run.run("ForceErase"), "");
    EXPECT_TRUE(run.drawing().object(own)->isErased());
    EXPECT_FALSE(run.drawing().object(longer)->isErased());
    EXPECT_FALSE(run.drawing().object(drawingLine)->isErased());
}

// Notes of the drawing itself, or of another reviewer, are not the current
// reviewer's to edit or recolour.
TEST(MarkupCommands, NoteCommandsLeaveNotesOffTheReviewersOwnLayer)
{
    MarkupCommandRun run(QStringLiteral("A"));
    ScriptedAnswerer answers;
    std::vector<ObjectId> notes;
    for (const char* layer : {"0", "MACKUPFROMQOX_AB"}) {
        answers.push(typeNote(QStringLiteral("原注")));
        run.input().push(ScriptedInput::point({10, 10, 0}));
        ASSERT_EQ(run.run("ExMText"), "");
        const auto all = run.entities("MTEXT");
        // Takes the last MTEXT as the one just made, which relies on new entities being listed at
        // the end of model space.
        const ObjectId note = all.back();
        if (!run.drawing().findRecord("LAYER", layer))
            run.drawing().addLayer(layer, 1);
        // ExMText draws on the reviewer's layer, so the note is moved to the foreign layer
        // afterwards by changing its group 8. The layer has to exist by then, hence the check
        // before.
        run.drawing().openForChange(note)->setValue(8, layer);
        notes.push_back(note);
    }
    run.input().push(ScriptedInput::selection(SelectionSet(notes)));
    EXPECT_EQ(run.run("EditMText"), "");
    // Queued only after EditMText has run, so that a note dialog opened by mistake could not use
    // up the colour answer.
    answers.push(pickColor(QColor(0, 128, 255)));
    run.input().push(ScriptedInput::selection(SelectionSet(notes)));
    EXPECT_EQ(run.run("ExColorSet"), "");
    // Two dialogs made the notes and one chose the colour. The colour dialog does open, although
    // nothing selected may be changed.
    EXPECT_EQ(answers.records().size(), 3) << "no note dialog for a note that is not the reviewer's";
    for (const ObjectId note : notes) {
        EXPECT_EQ(MarkupDrawing::mtextPlainText(run.drawing(), note), QStringLiteral("原注"));
        EXPECT_FALSE(run.drawing().object(note)->has(420));
    }
}

// Return and Enter typed in the edit box each add a line break, which gives "ab\n\nc". Return sent
// to the dialog itself must do nothing, although a QDialog would normally press its default
// button.
TEST(MarkupCommands, EnterInTheNoteBreaksTheLineAndNeverCloses)
{
    CMarkupText dialog;
    dialog.show();
    dialog.edit().setFocus();
    QTest::keyClicks(&dialog.edit(), QStringLiteral("ab"));
    QTest::keyClick(&dialog.edit(), Qt::Key_Return);
    QTest::keyClick(&dialog.edit(), Qt::Key_Enter);
    QTest::keyClicks(&dialog.edit(), QStringLiteral("c"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    // Visibility is the telling check: a result of 0 is both the initial value and Rejected, so on
    // its own it would not show a closed dialog.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.edit().toPlainText(), QStringLiteral("ab\n\nc"));
    dialog.OnOK();
    EXPECT_EQ(dialog.text(), QStringLiteral("ab\n\nc"));
}

} // namespace
