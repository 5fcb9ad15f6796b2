/*
 * Drives an Editor over a real Database and DrawingDevice and checks what changes: the view's
 * scale and centre, the selection, the highlighted pixels, the points it returns. Commands get
 * their input from a script instead of a user, while mouse presses, moves and wheel turns are
 * passed to the editor directly. Tests build a fresh rig or device, so no state carries over from
 * one to the next. Positions are mostly written in world units and converted with the view current
 * at that moment, so a screen point taken before a zoom or dolly no longer marks the same world
 * point afterwards.
 */
#include "RenderFixtures.h"

#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/MacroInput.h"
#include "platform/drawkit/command/ScriptedInput.h"
#include "platform/drawkit/command/SnapPoints.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/render/DistanceTracker.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"
#include "platform/drawkit/render/PointTracker.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// In pixels. At 2 pixels per unit it shows 200 by 150 world units.
const QRect kScreen(0, 0, 400, 300);

// A drawing of two lines and a circle, shown at 2 pixels per unit with the
// world point (50, 50) in the middle of the screen: world (0, 0) is on screen
// (100, 250).
struct EditorRig {
    // Declared before the device and the editor, which are built on it. Members are destroyed in
    // reverse order, so the editor goes first, then the device, then the database.
    std::unique_ptr<Database> database = Database::createNew();
    ObjectId lower;
    ObjectId upper;
    ObjectId circle;
    std::unique_ptr<DrawingDevice> device;
    std::unique_ptr<Editor> editor;

    // The entities are appended before the view is set up, and the editor comes last because it
    // needs both the database and the device.
    EditorRig()
    {
        const ObjectId model = database->modelSpace();
        lower = database->appendEntity(model, EntityFactory::line({}, {0, 0, 0}, {100, 0, 0}));
        upper = database->appendEntity(model, EntityFactory::line({}, {0, 60, 0}, {100, 60, 0}));
        circle = database->appendEntity(model, EntityFactory::circle({}, {50, 30, 0}, 10));
        device = std::make_unique<DrawingDevice>(*database);
        // The window is 200 by 150 units, the same 4:3 shape as the screen, so it fits without
        // slack and the scale is exactly 400 / 200 = 2. A failure is reported with EXPECT because
        // gtest's ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(showModel(*device, *database, kScreen, {QPointF(-50, -25), QPointF(150, 125)}));
        editor = std::make_unique<Editor>(*database, *device);
    }
    double scale() const { return device->transform(0).scale(); }
    QPointF centre() const { return device->transform(0).center(); }
    // Uses the view as it is at the time of the call. World (20, 0) gives (140, 250) in the
    // starting view; y grows upwards in the world and downwards on the screen.
    QPointF screenOf(double x, double y) const { return editor->toScreen({x, y, 0}); }
};

// Runs ZOOM with the macro's words answering first and the scripted answers in `rest` supplying
// what the macro leaves open. Returns nullopt when the command finishes normally and the code when
// it throws a KitError; another kind of exception passes through and fails the test.
std::optional<KitErrorCode> runZoom(EditorRig& rig, const std::string& macro, ScriptedInput& rest)
{
    MacroInput input(macro, rest);
    CommandContext context(rig.database.get(), input);
    try {
        rig.editor->command("ZOOM")->execute(context);
    } catch (const KitError& error) {
        return error.code();
    }
    return std::nullopt;
}

// One zoom and the view it must leave. For the window (0, 0) to (50, 25), the width would allow
// 400 / 50 = 8 pixels per unit and the height 300 / 25 = 12; the smaller one must win for all of
// it to fit, so the ratio is 8 / 2 = 4 and the centre is (25, 12.5).
struct ZoomRow {
    std::string name;
    std::string macro;  // the words after "zoom"
    std::vector<ScriptedInput::Answer> answers;
    // The new scale divided by the old one, so 1.0 means the scale is unchanged.
    double scaleRatio;
    QPointF centre;
    // Empty when the command must end normally. Cancelling at a window corner is reported as
    // Cancelled, while Escape during the interactive zoom ends the command without an error.
    std::optional<KitErrorCode> error;
    // Rows that fail or are escaped set this to 0. A factor of 1x still counts as one change,
    // although the view looks the same.
    int viewChanges = 1;  // calls of the view-changed callback
};

class DrawkitZoomCommand : public ::testing::TestWithParam<ZoomRow> {};

// The rows with an error go through the same checks as the others, so they also prove that a
// refused or cancelled zoom leaves scale and centre alone.
TEST_P(DrawkitZoomCommand, ShowsWhatItWasAskedFor)
{
    const ZoomRow& row = GetParam();
    EditorRig rig;
    int changes = 0;
    rig.editor->setViewChangedCallback([&] { ++changes; });
    // Read before the command runs, as the ratio below is relative to it.
    const double scale = rig.scale();
    ScriptedInput rest;
    for (const ScriptedInput::Answer& answer : row.answers)
        rest.push(answer);

    EXPECT_EQ(runZoom(rig, row.macro, rest), row.error);
    EXPECT_NEAR(rig.scale() / scale, row.scaleRatio, 1e-9);
    EXPECT_NEAR(rig.centre().x(), row.centre.x(), 1e-9);
    EXPECT_NEAR(rig.centre().y(), row.centre.y(), 1e-9);
    EXPECT_EQ(changes, row.viewChanges);
    // An answer left over would mean that the command stopped asking earlier than the row expects.
    EXPECT_EQ(rest.pending(), 0);
}

// Takes world coordinates, not pixels, with z at 0.
ScriptedInput::Answer pressAt(double x, double y)
{
    return ScriptedInput::point({x, y, 0});
}

// The extents of the three entities are 0..100 by 0..60; a window of 200 by
// 100 units fits the screen's 400 by 300 pixels at 2 per unit; the scripted
// drag moves 100 pixels (50 units) up, which doubles the scale.
INSTANTIATE_TEST_SUITE_P(
    Rows, DrawkitZoomCommand,
    ::testing::Values(
        ZoomRow{"TwiceAsLarge", "2x ", {}, 2.0, {50, 50}, {}},
        ZoomRow{"HalfAsLarge", ".5X ", {}, 0.5, {50, 50}, {}},
        ZoomRow{"AsItIs", "1x ", {}, 1.0, {50, 50}, {}},
        ZoomRow{"WindowOfTwoPoints", "w ", {pressAt(0, 0), pressAt(50, 25)}, 4.0, {25, 12.5}, {}},
        ZoomRow{"WindowFromATypedCorner", "0,0 ", {pressAt(50, 25)}, 4.0, {25, 12.5}, {}},
        ZoomRow{"Interactive",
                "\n",
                {pressAt(50, 50), pressAt(50, 100).tracking(std::vector<Point3>{{50, 100, 0}}), ScriptedInput::empty()},
                2.0,
                {50, 50},
                {}},
        ZoomRow{"InteractiveEndedByEscape", "\n", {ScriptedInput::cancel()}, 1.0, {50, 50}, {}, 0},
        ZoomRow{"UnknownOption", "3q ", {}, 1.0, {50, 50}, KitErrorCode::InvalidInput, 0},
        ZoomRow{"ZeroFactor", "0x ", {}, 1.0, {50, 50}, KitErrorCode::InvalidInput, 0},
        ZoomRow{"WindowWithoutArea", "w ", {pressAt(5, 5), pressAt(5, 5)}, 1.0, {50, 50}, KitErrorCode::InvalidInput, 0},
        ZoomRow{"WindowCancelled", "w ", {pressAt(5, 5), ScriptedInput::cancel()}, 1.0, {50, 50},
                KitErrorCode::Cancelled, 0}),
    CaseName());

TEST(DrawkitEditor, ZoomExtentsShowsTheWholeDrawing)
{
    EditorRig rig;
    ScriptedInput rest;
    ASSERT_EQ(runZoom(rig, "e ", rest), std::nullopt);
    const QRectF shown = rig.device->transform(0).visibleWorld();
    // Asks for containment rather than an exact scale, so the test does not fix how much margin
    // the command leaves around the drawing.
    EXPECT_TRUE(shown.contains(QRectF(0, 0, 100, 60)));
    EXPECT_NEAR(rig.centre().x(), 50.0, 1e-9);
    // The middle of the extents' height of 0..60. The starting view is centred at y = 50, so this
    // fails if the view did not move.
    EXPECT_NEAR(rig.centre().y(), 30.0, 1e-9);
}

TEST(DrawkitEditor, ZoomWindowAsksForTwoCornersWithAFrame)
{
    EditorRig rig;
    ScriptedInput rest;
    rest.push(pressAt(0, 0));
    rest.push(pressAt(50, 25));
    ASSERT_EQ(runZoom(rig, "w ", rest), std::nullopt);
    // The macro answers the first prompt with "w", so just the two corner prompts reach the
    // scripted input.
    ASSERT_EQ(rest.requests().size(), 2u);
    EXPECT_EQ(rest.requests()[0].prompt, "Specify first corner:");
    EXPECT_EQ(rest.requests()[0].options, InputOptions::kNoProjection);
    // The same option value makes PointTracker::forOptions return a rectangle, as the tracker test
    // at the end checks; that is the frame drawn from the first corner.
    EXPECT_EQ(rest.requests()[1].options, 10);
    EXPECT_TRUE(rest.requests()[1].tracked);
    // The prompt is written to the output together with the macro's answer, hence the "w" at its
    // end.
    EXPECT_EQ(rest.output().front(),
              "Specify corner of window, enter a scale factor (nX), or [Extents/Window] <real time>: w");
}

TEST(DrawkitEditor, WheelZoomKeepsTheWorldPointUnderTheCursor)
{
    EditorRig rig;
    // Deliberately away from the middle of the screen at (200, 150). There, a zoom that simply
    // kept the centre would pass as well. This point is world (110.5, 101.5) in the starting view.
    const QPointF cursor(321, 47);
    const Point3 under = rig.editor->toWorld(cursor);
    const double scale = rig.scale();
    ASSERT_TRUE(rig.editor->wheel(cursor, 240));
    // The factor is 1.25 for every 120 of wheel delta, so 240 gives 1.25 twice, or 1.5625.
    EXPECT_NEAR(rig.scale() / scale, 1.25 * 1.25, 1e-9);
    const Point3 after = rig.editor->toWorld(cursor);
    EXPECT_NEAR(after.x, under.x, 1e-9);
    EXPECT_NEAR(after.y, under.y, 1e-9);
    // Turning back by the same amount must divide by the same factor, so that zooming in and out
    // does not drift.
    EXPECT_TRUE(rig.editor->wheel(cursor, -240));
    EXPECT_NEAR(rig.scale(), scale, 1e-9);
    // A delta of zero is not handled, and the return value says so.
    EXPECT_FALSE(rig.editor->wheel(cursor, 0));
}

TEST(DrawkitEditor, DollyMovesTheDrawingWithTheCursor)
{
    EditorRig rig;
    // Both screen points are taken before the command, because it changes the view they depend on:
    // (10, 10) is at (120, 230) and (30, -5) at (160, 260).
    const QPointF pressed = rig.screenOf(10, 10);
    const QPointF released = rig.screenOf(30, -5);
    ScriptedInput input;
    input.push(pressAt(10, 10));
    // The tracked point stands for the cursor's movement during the drag, before the press that
    // answers the request.
    input.push(pressAt(30, -5).tracking(std::vector<Point3>{{30, -5, 0}}));
    // Ends the command, which would otherwise go on asking for points. The cancel must not escape
    // from execute() as an exception, nor undo the move.
    input.push(ScriptedInput::cancel());
    CommandContext context(rig.database.get(), input);
    rig.editor->command("DOLLY")->execute(context);

    // The world point that was grabbed must now be where the cursor was released.
    const QPointF grabbed = rig.screenOf(10, 10);
    EXPECT_NEAR(grabbed.x(), released.x(), 1e-9);
    EXPECT_NEAR(grabbed.y(), released.y(), 1e-9);
    EXPECT_NE(grabbed, pressed);
    EXPECT_EQ(input.requests().size(), 3u);
}

TEST(DrawkitEditor, OffersItsCommandsByExactName)
{
    EditorRig rig;
    for (const char* name : {"ZOOM", "3DORBIT", "DOLLY", "INTERACTIVITY"}) {
        // ASSERT rather than EXPECT, because the next lines dereference the command.
        ASSERT_NE(rig.editor->command(name), nullptr) << name;
        EXPECT_EQ(rig.editor->command(name)->groupName(), kEditorCommandGroup);
        EXPECT_NE(rig.editor->command(name)->flags() & Command::kNoUndoMarker, 0);
    }
    // Lookup is case-sensitive, and a name that is not found gives null instead of throwing.
    EXPECT_EQ(rig.editor->command("zoom"), nullptr);
    EXPECT_EQ(rig.editor->command("PAN"), nullptr);
    ScriptedInput input;
    CommandContext context(rig.database.get(), input);
    // The script is empty, so this also shows that the command returns without asking for input.
    rig.editor->command("3DORBIT")->execute(context);
    EXPECT_TRUE(input.requests().empty());
}

TEST(DrawkitEditor, PicksWithinThePickBox)
{
    EditorRig rig;
    // The offset is vertical because the line is horizontal; moving along the line would still hit
    // it.
    EXPECT_FALSE(rig.editor->pick(rig.screenOf(20, 0) + QPointF(0, 5), false)) << "5 pixels off a 3-pixel box";
    EXPECT_TRUE(rig.editor->pick(rig.screenOf(20, 0) + QPointF(0, 2), false));
    EXPECT_EQ(rig.editor->selection().ids(), std::vector<ObjectId>{rig.lower});
    EXPECT_EQ(rig.device->highlighted().count(rig.lower), 1u);
    // With true as the second argument, picking an entity that is already chosen removes it.
    EXPECT_TRUE(rig.editor->pick(rig.screenOf(20, 0), true)) << "taken away again";
    EXPECT_TRUE(rig.editor->selection().empty());
    EXPECT_TRUE(rig.device->highlighted().empty());
}

// The order of the corners matters. Dragging from left to right makes a window, which takes what
// lies wholly inside; from right to left makes a crossing box, which also takes what it touches.
// The same two corners therefore give {0} one way and {0, 2} the other.
struct BoxRow {
    std::string name;
    QPointF from;  // world corners
    QPointF to;
    std::vector<int> chosen;  // 0 lower line, 1 upper line, 2 circle
};

class DrawkitEditorBoxes : public ::testing::TestWithParam<BoxRow> {};

TEST_P(DrawkitEditorBoxes, ChooseWhatTheyCatch)
{
    const BoxRow& row = GetParam();
    EditorRig rig;
    const ObjectId ids[] = {rig.lower, rig.upper, rig.circle};
    // The first press opens the box and chooses nothing yet, hence false; the move stretches it,
    // and the second press closes it and makes the choice. The rows' corners lie clear of the
    // entities.
    EXPECT_FALSE(rig.editor->leftButtonDown(rig.screenOf(row.from.x(), row.from.y()), 0));
    EXPECT_TRUE(rig.editor->mouseMove(rig.screenOf(row.to.x(), row.to.y()), false));
    EXPECT_TRUE(rig.editor->leftButtonDown(rig.screenOf(row.to.x(), row.to.y()), 0));
    std::vector<ObjectId> expected;
    for (int index : row.chosen)
        expected.push_back(ids[index]);
    // Compares vectors, so the order counts: the rows list their indices in the order in which the
    // entities were appended.
    EXPECT_EQ(rig.editor->selection().ids(), expected);
}

// The box from (-10, -10) to (110, 35) holds the lower line and the circle's
// lower part; from (30, 15) to (45, 70) crosses the upper line and the circle.
INSTANTIATE_TEST_SUITE_P(Rows, DrawkitEditorBoxes,
                         ::testing::Values(BoxRow{"WindowHoldsOnlyWhatLiesInside", {-10, -10}, {110, 35}, {0}},
                                           BoxRow{"CrossingCatchesWhatItTouches", {110, 35}, {-10, -10}, {0, 2}},
                                           BoxRow{"WindowAroundEverything", {-10, -10}, {110, 70}, {0, 1, 2}},
                                           BoxRow{"CrossingThroughTheMiddle", {45, 70}, {30, 15}, {1, 2}},
                                           BoxRow{"WindowThatHoldsNothingWhole", {30, 15}, {45, 70}, {}}),
                         CaseName());

// How many pixels of the row between two screen points are drawn in the
// highlight's blue.
int highlightedPixels(DrawingDevice& device, const QPointF& from, const QPointF& to)
{
    // Renders afresh on each call, so the count reflects the highlighting at that moment.
    const QImage drawn = drawnImage(device);
    int count = 0;
    // Reads one row of pixels at the height of `from`, both ends included. The points must lie
    // inside the image at the same height, with `from` on the left; the other way round the loop
    // does not run and the count is 0.
    for (int x = int(from.x()); x <= int(to.x()); ++x)
        count += drawn.pixel(x, int(from.y())) == 0xff4da6ff ? 1 : 0;
    return count;
}

TEST(DrawkitEditor, ChosenEntitiesAreDrawnHighlighted)
{
    EditorRig rig;
    const QPointF from = rig.screenOf(10, 60);
    const QPointF to = rig.screenOf(90, 60);
    EXPECT_EQ(highlightedPixels(*rig.device, from, to), 0);
    ASSERT_TRUE(rig.editor->pick(rig.screenOf(20, 60), false));
    const int dashes = highlightedPixels(*rig.device, from, to);
    EXPECT_GT(dashes, 20);
    // The span runs from x = 120 to x = 280, so a solid line would colour about 160 pixels.
    // Staying below that shows that there are gaps.
    EXPECT_LT(dashes, int(to.x() - from.x())) << "dashed";
    EXPECT_EQ(highlightedPixels(*rig.device, rig.screenOf(10, 0), rig.screenOf(90, 0)), 0) << "the other line";
    rig.editor->unselect();
    EXPECT_EQ(highlightedPixels(*rig.device, from, to), 0);
}

TEST(DrawkitEditor, UnselectDropsTheChoiceAndAnOpenWindow)
{
    EditorRig rig;
    ASSERT_TRUE(rig.editor->pick(rig.screenOf(20, 60), false));
    EXPECT_TRUE(rig.editor->unselect());
    EXPECT_TRUE(rig.editor->selection().empty());
    // The return value tells whether there was anything to drop, so a second call gives false.
    EXPECT_FALSE(rig.editor->unselect());
    rig.editor->leftButtonDown(rig.screenOf(-20, -20), 0);
    EXPECT_TRUE(rig.editor->unselect()) << "the open window";
    // With the window gone, a move has nothing to stretch and is not handled.
    EXPECT_FALSE(rig.editor->mouseMove(rig.screenOf(0, 0), false));
}

TEST(DrawkitEditor, DraggingAChosenEntityCallsBack)
{
    EditorRig rig;
    std::vector<Point3> starts;
    rig.editor->setDragStartCallback([&](const Point3& from) { starts.push_back(from); });
    // The entity has to be chosen before the press for the press and move to count as dragging it.
    ASSERT_TRUE(rig.editor->pick(rig.screenOf(20, 0), false));
    rig.editor->leftButtonDown(rig.screenOf(20, 0), 0);
    EXPECT_FALSE(rig.editor->mouseMove(rig.screenOf(20, 0) + QPointF(2, 0), true)) << "not yet a drag";
    EXPECT_TRUE(starts.empty());
    // Ten pixels are enough to start the drag. The cursor is then at world x = 25, but the
    // callback gets the point of the press, x = 20, so that a move can be measured from where it
    // began.
    rig.editor->mouseMove(rig.screenOf(20, 0) + QPointF(10, 0), true);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0].x, 20.0, 1e-9);
    EXPECT_NEAR(starts[0].y, 0.0, 1e-9);
    rig.editor->mouseMove(rig.screenOf(30, 0), true);
    // The callback comes once per drag, not on each further move.
    EXPECT_EQ(starts.size(), 1u);
}

TEST(DrawkitEditor, ChoosesIntoTheSetItIsGiven)
{
    EditorRig rig;
    ASSERT_TRUE(rig.editor->pick(rig.screenOf(20, 0), false));
    auto shared = std::make_shared<SelectionSet>(std::vector<ObjectId>{rig.circle});
    rig.editor->setSelectionSet(shared);
    // The comparison is exact, so the lower line picked earlier must have lost its highlight when
    // the set was replaced.
    EXPECT_EQ(rig.device->highlighted(), std::unordered_set<ObjectId>{rig.circle}) << "the given set shows";
    ASSERT_TRUE(rig.editor->pick(rig.screenOf(20, 60), false));
    // The editor works on the caller's object itself: picks add to it, and unselect() below
    // empties it.
    EXPECT_EQ(*shared, SelectionSet({rig.circle, rig.upper}));
    rig.editor->unselect();
    EXPECT_TRUE(shared->empty());
}

struct RightDoubleClickRow {
    std::string name;
    std::string layout;
    std::size_t activeBefore;
    bool acts;
};

class DrawkitEditorRightDoubleClick : public ::testing::TestWithParam<RightDoubleClickRow> {};

// Builds its own device and editor, since the rig's drawing has no sheet with viewports.
TEST_P(DrawkitEditorRightDoubleClick, LeavesAViewportForTheSheet)
{
    const RightDoubleClickRow& row = GetParam();
    auto database = readRenderFixture("render_viewports.dxf");
    ASSERT_TRUE(database);
    DrawingDevice device(*database);
    ASSERT_TRUE(device.setLayout(database->findLayout(row.layout)));
    device.setDeviceRect(kScreen);
    // Comes after setLayout, because the index refers to the views of the layout being shown. On a
    // sheet, view 0 is the sheet itself and the viewports follow.
    ASSERT_TRUE(device.setActiveView(row.activeBefore));
    Editor editor(*database, device);
    int viewChanges = 0;
    editor.setViewChangedCallback([&] { ++viewChanges; });
    EXPECT_EQ(editor.rightButtonDoubleClick(), row.acts);
    // When the double click acts, the sheet becomes active; otherwise the active view stays and no
    // change is announced.
    EXPECT_EQ(device.activeView(), row.acts ? 0u : row.activeBefore);
    EXPECT_EQ(viewChanges, row.acts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, DrawkitEditorRightDoubleClick,
                         ::testing::Values(RightDoubleClickRow{"ViewportActive", "Sheet", 2, true},
                                           RightDoubleClickRow{"SheetActive", "Sheet", 0, false},
                                           RightDoubleClickRow{"ModelLayout", "Model", 0, false}),
                         CaseName());

struct SnapRow {
    std::string name;
    int modes;
    QPointF offset;  // from the screen point of `near`, in pixels
    Point3 near;
    // Empty when nothing may be caught.
    std::optional<Point3> snapped;
};

class DrawkitEditorSnap : public ::testing::TestWithParam<SnapRow> {};

// Closeness is judged by the entity for a centre: that row has the cursor on the circle at (60,
// 30), 20 pixels from the centre it catches, while an end point 14 pixels away is already out of
// reach.
TEST_P(DrawkitEditorSnap, CatchesThePointWithinTheAperture)
{
    const SnapRow& row = GetParam();
    EditorRig rig;
    rig.editor->setSnapModes(row.modes);
    const std::optional<Point3> snapped = rig.editor->snap(rig.editor->toScreen(row.near) + row.offset);
    // Stops the test on a mismatch, so that the row's point is read below just when it exists.
    ASSERT_EQ(snapped.has_value(), row.snapped.has_value());
    if (snapped) {
        // The result must be the entity's own point and not the cursor's position, so it is
        // compared without a wider tolerance.
        EXPECT_DOUBLE_EQ(snapped->x, row.snapped->x);
        EXPECT_DOUBLE_EQ(snapped->y, row.snapped->y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawkitEditorSnap,
    ::testing::Values(SnapRow{"EndPoint", SnapPoints::End, {6, 2}, {100, 0, 0}, Point3{100, 0, 0}},
                      SnapRow{"EndPointOutsideTheAperture", SnapPoints::End, {-14, 0}, {100, 0, 0}, std::nullopt},
                      SnapRow{"MiddleNotAskedFor", SnapPoints::End, {0, 1}, {50, 60, 0}, std::nullopt},
                      SnapRow{"Middle", SnapPoints::All, {3, 1}, {50, 60, 0}, Point3{50, 60, 0}},
                      SnapRow{"CentreFromTheCircle", SnapPoints::Centre, {0, 0}, {60, 30, 0}, Point3{50, 30, 0}},
                      SnapRow{"SnapOff", 0, {0, 0}, {100, 0, 0}, std::nullopt}),
    CaseName());

TEST(DrawkitEditor, CarriesPointsOntoTheUserPlaneAtItsElevation)
{
    EditorRig rig;
    const QPointF screen = rig.screenOf(12, 34);
    EXPECT_DOUBLE_EQ(rig.editor->pointAt(screen, 0)->z, 0.0);
    DbObject* view = rig.database->openForChange(rig.database->findRecord("VPORT", "*ACTIVE"));
    // Group 146 of the active viewport record holds the elevation of the user plane. The next
    // pointAt() must take it into account without the editor being told of the change.
    view->setReal(146, 5.0);
    const std::optional<Point3> lifted = rig.editor->pointAt(screen, 0);
    ASSERT_TRUE(lifted);
    // The view looks straight down, so raising the plane changes z and leaves x and y as they
    // were.
    EXPECT_NEAR(lifted->x, 12.0, 1e-9);
    EXPECT_NEAR(lifted->y, 34.0, 1e-9);
    EXPECT_DOUBLE_EQ(lifted->z, 5.0);
    EXPECT_DOUBLE_EQ(rig.editor->pointAt(screen, InputOptions::kNoProjection)->z, 0.0) << "no projection asked";

    // Group 16 is the view direction. Along the x axis the line of sight runs parallel to the
    // plane and never meets it, so the result is empty.
    view->setPoint(16, {1, 0, 0});
    EXPECT_FALSE(rig.editor->pointAt(screen, 0)) << "a view along the plane cannot carry a point onto it";
}

// Whether anything but the background is drawn within a pixel of `at`.
bool drawnNear(const QImage& image, const QPointF& at, QRgb background)
{
    // Looks at a block of 3 by 3 pixels, which absorbs the rounding of `at` to a whole pixel. The
    // point must be at least one pixel inside the image.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (image.pixel(at.toPoint() + QPoint(dx, dy)) != background)
                return true;
        }
    }
    return false;
}

TEST(DrawkitEditor, TrackersShowTheirDrawablesWhileInstalled)
{
    EditorRig rig;
    const QRgb background = rig.device->paintStyle().palette().background();
    // Both trackers are placed clear of the lines and the circle, so any ink found near the
    // sampled points comes from them. The band runs from (-20, 100) to (20, 100) and is sampled at
    // its middle.
    PointTracker band({-20, 100, 0}, PointTracker::Shape::RubberBand);
    band.setValue({20, 100, 0});
    DistanceTracker radius({-20, -10, 0});
    // A radius of 5 around (-20, -10) puts the circle through (-15, -10), the point sampled below.
    radius.setValue(5);
    EXPECT_TRUE(band.addDrawables(*rig.device));
    EXPECT_TRUE(radius.addDrawables(*rig.device));
    QImage drawn = drawnImage(*rig.device);
    EXPECT_TRUE(drawnNear(drawn, rig.screenOf(0, 100), background));
    EXPECT_TRUE(drawnNear(drawn, rig.screenOf(-15, -10), background));

    band.removeDrawables(*rig.device);
    radius.removeDrawables(*rig.device);
    // Drawn again, since the earlier image still holds the trackers.
    drawn = drawnImage(*rig.device);
    EXPECT_FALSE(drawnNear(drawn, rig.screenOf(0, 100), background));
    EXPECT_FALSE(drawnNear(drawn, rig.screenOf(-15, -10), background));

    EXPECT_EQ(PointTracker::forOptions(10, {1, 2, 0})->shape(), PointTracker::Shape::Rectangle);
    EXPECT_EQ(PointTracker::forOptions(4, {1, 2, 0})->shape(), PointTracker::Shape::RubberBand);
    // Options that ask for neither a frame nor a band give no tracker, so callers have to expect
    // null.
    EXPECT_EQ(PointTracker::forOptions(2, {1, 2, 0}), nullptr);
}

} // namespace
} // namespace kelto::drawkit::test
