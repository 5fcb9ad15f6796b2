/*
 * Runs small commands through a command stack with scripted answers in place of a user, and checks
 * what the reactors hear and how each run ends. A command asks its context for input; the answers
 * are taken in order from a queue filled before the run. Problems leave a command as a KitError,
 * which the stack reports to its reactors as cancelled or failed and then passes on to the caller.
 * The later tests put one command inside another, supply unknown commands through a reactor, and
 * use a reactor to take an unfinished command's changes back out of the drawing.
 */
#include "DrawkitFixtures.h"

#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/CommandReactor.h"
#include "platform/drawkit/command/CommandStack.h"
#include "platform/drawkit/command/ScriptedInput.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/KitError.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

// The body is a callable, so each test can write its command in place. An empty body is allowed
// and makes a command that succeeds without doing anything.
class FunctionCommand : public Command {
public:
    FunctionCommand(std::string group, std::string name, std::function<void(CommandContext&)> body, int flags = 0)
        : Command(std::move(group), std::move(name), flags), m_body(std::move(body))
    {
    }
    void execute(CommandContext& context) override
    {
        if (m_body)
            m_body(context);
    }

private:
    std::function<void(CommandContext&)> m_body;
};

class RecordingReactor : public CommandReactor {
public:
    std::vector<std::string> log;
    // The command handed back for a name the stack does not know. While it is null, the name stays
    // unknown.
    Command* supply = nullptr;

    void commandWillStart(Command& command, CommandContext&) override { log.push_back("start " + command.globalName()); }
    void commandEnded(Command& command, CommandContext&) override { log.push_back("ended " + command.globalName()); }
    void commandCancelled(Command& command, CommandContext&) override
    {
        log.push_back("cancelled " + command.globalName());
    }
    void commandFailed(Command& command, CommandContext&) override { log.push_back("failed " + command.globalName()); }
    Command* unknownCommand(std::string_view name, CommandContext&) override
    {
        log.push_back("unknown " + std::string(name));
        return supply;
    }
};

// Runs a command and gives the code of the kit error it ended with.
std::optional<KitErrorCode> runCommand(CommandStack& stack, const std::string& name, CommandContext& context)
{
    // No value means the command ran to its end. Exceptions other than KitError are not caught and
    // fail the test that made the call.
    try {
        stack.execute(name, context);
    } catch (const KitError& error) {
        return error.code();
    }
    return std::nullopt;
}

TEST(DrawkitCommandStack, AddsRemovesAndFindsCommandsByGroupAndName)
{
    CommandStack stack;
    FunctionCommand line("QOXMARKUP", "ExLine", nullptr);
    FunctionCommand circle("QOXMARKUP", "ExCircle", nullptr);
    FunctionCommand sameName("QOXMARKUP", "EXLINE", nullptr);
    FunctionCommand view("GLANCER", "VIEW", nullptr);
    FunctionCommand lineElsewhere("GLANCER", "ExLine", nullptr);
    EXPECT_TRUE(stack.add(line));
    EXPECT_TRUE(stack.add(circle));
    // Group and name together identify a command, and case is ignored, so this one collides with
    // ExLine. The same name in another group is accepted below.
    EXPECT_FALSE(stack.add(sameName)) << "one name once per group, whatever its case";
    EXPECT_TRUE(stack.add(view));
    EXPECT_TRUE(stack.add(lineElsewhere));

    EXPECT_EQ(stack.lookup("EXLINE"), &line) << "the group added first wins";
    EXPECT_EQ(stack.lookup("view"), &view);
    // Two, not three, because the command with the repeated name was never added. With the group
    // gone, ExLine is found in the other group.
    EXPECT_EQ(stack.removeGroup("qoxmarkup"), 2u);
    EXPECT_EQ(stack.lookup("ExLine"), &lineElsewhere);
    EXPECT_EQ(stack.lookup("ExCircle"), nullptr);
    EXPECT_FALSE(stack.remove("GLANCER", "ExCircle"));
    EXPECT_TRUE(stack.remove("GLANCER", "exline"));
    EXPECT_EQ(stack.commands(), std::vector<Command*>{&view});
    EXPECT_EQ(stack.removeGroup("QOXMARKUP"), 0u);
}

// `answers` is what the script gives, in order, and `log` is what the reactor should hear. An
// empty `error` stands for a run that finishes normally.
struct RunRow {
    std::string name;
    std::vector<ScriptedInput::Answer> answers;
    std::vector<std::string> log;
    std::optional<KitErrorCode> error;
};

class DrawkitCommandRuns : public ::testing::TestWithParam<RunRow> {};

// The command asks for a point, then for a text; "fail" makes it fail.
TEST_P(DrawkitCommandRuns, TellTheReactorsInOrder)
{
    const RunRow& row = GetParam();
    CommandStack stack;
    ScriptedInput input;
    CommandContext context(nullptr, input);
    // Two requests in a row let a row stop the command at either one. The throw stands for a
    // command that gives up by itself after it has received all its input.
    FunctionCommand ask("TEST", "ASK", [](CommandContext& running) {
        running.userIO().getPoint("Specify first point:");
        if (running.userIO().getString("Text:") == "fail")
            throw KitError(KitErrorCode::NotApplicable, "Not applicable");
    });
    stack.add(ask);
    RecordingReactor reactor;
    stack.addReactor(reactor);
    for (const ScriptedInput::Answer& answer : row.answers)
        input.push(answer);

    // Started in lower case, while the log shows ASK: lookup ignores case, and the reactor reads
    // the name from the command.
    EXPECT_EQ(runCommand(stack, "ask", context), row.error);
    EXPECT_EQ(reactor.log, row.log);
    // Every row supplies just as many answers as the command takes, so a leftover would mean that
    // it stopped too early.
    EXPECT_EQ(input.pending(), 0);
}

// Of the error codes here, Cancelled alone is reported as cancelled; the others count as failures.
// Running out of answers is treated like a cancel: with one point given, getPoint succeeds and
// getString ends the run. A distance given to a point request is the wrong kind of answer, whereas
// text that does not read as a point counts as other input.
INSTANTIATE_TEST_SUITE_P(
    Rows, DrawkitCommandRuns,
    ::testing::Values(
        RunRow{"Ended", {ScriptedInput::point({1, 2, 0}), ScriptedInput::text("note")}, {"start ASK", "ended ASK"}, {}},
        RunRow{"CancelledAtThePoint", {ScriptedInput::cancel()}, {"start ASK", "cancelled ASK"}, KitErrorCode::Cancelled},
        RunRow{"EmptyInputFails", {ScriptedInput::empty()}, {"start ASK", "failed ASK"}, KitErrorCode::EmptyInput},
        RunRow{"OtherInputFails", {ScriptedInput::text("10,20x")}, {"start ASK", "failed ASK"}, KitErrorCode::OtherInput},
        RunRow{"AnswerOfTheWrongKindFails",
               {ScriptedInput::distance(3)},
               {"start ASK", "failed ASK"},
               KitErrorCode::InvalidInput},
        RunRow{"RunOutOfAnswersCancels",
               {ScriptedInput::point({0, 0, 0})},
               {"start ASK", "cancelled ASK"},
               KitErrorCode::Cancelled},
        RunRow{"KitErrorOfTheCommandFails",
               {ScriptedInput::point({0, 0, 0}), ScriptedInput::text("fail")},
               {"start ASK", "failed ASK"},
               KitErrorCode::NotApplicable}),
    CaseName());

TEST(DrawkitCommandStack, RunsACommandInsideAnotherOnesPointRequest)
{
    CommandStack stack;
    ScriptedInput input;
    CommandContext context(nullptr, input);
    FunctionCommand inner("TEST", "INNER", [](CommandContext& inside) { inside.userIO().getString("Inner text:"); });
    Point3 answered;
    FunctionCommand outer("TEST", "OUTER",
                          [&](CommandContext& outside) { answered = outside.userIO().getPoint("Specify first point:"); });
    stack.add(inner);
    stack.add(outer);
    RecordingReactor reactor;
    stack.addReactor(reactor);
    // The callback runs once this answer has been taken from the queue but before the outer
    // command receives it. INNER thus consumes the next answer, "inside", and ends before OUTER
    // goes on with (3, 4).
    input.push(ScriptedInput::point({3, 4, 0}).whileWaiting([&] { stack.execute("INNER", context); }));
    input.push(ScriptedInput::text("inside"));

    EXPECT_EQ(runCommand(stack, "OUTER", context), std::nullopt);
    EXPECT_EQ(reactor.log, (std::vector<std::string>{"start OUTER", "start INNER", "ended INNER", "ended OUTER"}));
    // Requests are listed in the order they were made, so the outer prompt comes first although it
    // is answered last.
    ASSERT_EQ(input.requests().size(), 2u);
    EXPECT_EQ(input.requests()[0].prompt, "Specify first point:");
    EXPECT_EQ(input.requests()[1].prompt, "Inner text:");
    EXPECT_DOUBLE_EQ(answered.x, 3.0);
    EXPECT_DOUBLE_EQ(answered.y, 4.0);
}

TEST(DrawkitCommandStack, AnUnknownNameReachesTheHook)
{
    CommandStack stack;
    ScriptedInput input;
    CommandContext context(nullptr, input);
    RecordingReactor reactor;
    stack.addReactor(reactor);
    // With nothing supplied, the run ends in an error and the reactor hears neither a start nor an
    // end, since no command ever ran.
    EXPECT_EQ(runCommand(stack, "PAN", context), KitErrorCode::UnknownCommand);
    EXPECT_EQ(reactor.log, std::vector<std::string>{"unknown PAN"});

    FunctionCommand zoom("EDITOR", "ZOOM", nullptr);
    // The command is not added to the stack; the reactor's answer is enough to run it, with the
    // usual start and end messages.
    reactor.supply = &zoom;
    reactor.log.clear();
    EXPECT_EQ(runCommand(stack, "ZOOM", context), std::nullopt);
    EXPECT_EQ(reactor.log, (std::vector<std::string>{"unknown ZOOM", "start ZOOM", "ended ZOOM"}));
}

TEST(DrawkitCommandStack, AReactorMayLeaveWhileItHearsARun)
{
    CommandStack stack;
    ScriptedInput input;
    CommandContext context(nullptr, input);
    struct Leaving : RecordingReactor {
        CommandStack* stack = nullptr;
        void commandWillStart(Command& command, CommandContext& context) override
        {
            // Logs before leaving, so the list shows that exactly one message arrived.
            RecordingReactor::commandWillStart(command, context);
            stack->removeReactor(*this);
        }
    } leaving;
    leaving.stack = &stack;
    RecordingReactor staying;
    // The leaving reactor comes first, so its removal happens while the staying one has yet to be
    // told of the same start.
    stack.addReactor(leaving);
    stack.addReactor(staying);
    FunctionCommand nothing("TEST", "NOTHING", nullptr);
    stack.add(nothing);
    EXPECT_EQ(runCommand(stack, "NOTHING", context), std::nullopt);
    EXPECT_EQ(leaving.log, std::vector<std::string>{"start NOTHING"});
    EXPECT_EQ(staying.log, (std::vector<std::string>{"start NOTHING", "ended NOTHING"}));
}

// Starts an undo record when a command starts and takes a cancelled or
// failed command's changes back with undo recording off, as a viewer does.
class UndoingReactor : public CommandReactor {
public:
    void commandWillStart(Command& command, CommandContext& context) override
    {
        // Commands that carry the flag get no record of their own, so their changes fall to
        // whatever record was started before.
        if ((command.flags() & Command::kNoUndoMarker) == 0)
            context.database()->startUndoRecord();
    }
    void commandCancelled(Command&, CommandContext& context) override { takeBack(*context.database()); }
    void commandFailed(Command&, CommandContext& context) override { takeBack(*context.database()); }

private:
    static void takeBack(Database& database)
    {
        // With recording on, the undo would itself become an undo record, and the next undo would
        // bring the cancelled changes back. Recording is switched on again afterwards so that
        // later commands are recorded.
        database.setUndoRecording(false);
        database.undo();
        database.setUndoRecording(true);
    }
};

// The first point is the same for all rows. The answer to the second request decides how the
// command ends and whether its changes stay.
struct UndoRow {
    std::string name;
    ScriptedInput::Answer secondPoint;
    bool changed;
};

class DrawkitCommandUndo : public ::testing::TestWithParam<UndoRow> {};

// A line appended at the first point, a layer made and a header variable
// set, then the second point: cancelled or failed, the drawing is byte for
// byte what it was.
TEST_P(DrawkitCommandUndo, TakesBackWhatAnUnfinishedCommandChanged)
{
    DrawingError error;
    auto database = Database::readFile(fixturePath("title_blocks_r2018.dxf"), &error);
    ASSERT_TRUE(database) << error.message;
    // Taken before the reactor and the command touch the drawing, as the text that an unfinished
    // command has to lead back to.
    const std::string before = database->writeText();
    CommandStack stack;
    ScriptedInput input;
    CommandContext context(database.get(), input);
    UndoingReactor reactor;
    stack.addReactor(reactor);
    FunctionCommand line("QOXMARKUP", "ExLine", [](CommandContext& running) {
        Database& drawing = *running.database();
        const Point3 start = running.userIO().getPoint("Specify first point:");
        // The layer, the header value and the line are all in place before the second request, so
        // stopping there leaves three kinds of change to take back.
        drawing.addLayer("MACKUPFROMQOX_review", 1);
        drawing.setHeaderValue("$CLAYER", 8, "MACKUPFROMQOX_review");
        const ObjectId added = drawing.appendEntity(drawing.modelSpace(),
                                                    EntityFactory::line({"MACKUPFROMQOX_review", 256}, start, start));
        const Point3 end = running.userIO().getPoint("Specify next point:", 4);
        // The line is appended with both ends at the first point and gets its real end here. In
        // the finished row it runs from (10, 10) to (20, 5).
        drawing.openForChange(added)->setPoint(11, end);
    });
    stack.add(line);
    input.push(ScriptedInput::point({10, 10, 0}));
    input.push(GetParam().secondPoint);

    // The error code is not looked at, since the state of the drawing is what counts here.
    runCommand(stack, "EXLINE", context);
    EXPECT_EQ(database->writeText() != before, GetParam().changed);
    // Must hold for every row: a command that was taken back may not leave undo recording off for
    // the next one.
    EXPECT_TRUE(database->undoRecording());
}

// A cancel and an unusable answer reach the reactor by different calls, and both must restore the
// text. The finished row guards against a reactor that takes everything back.
INSTANTIATE_TEST_SUITE_P(Rows, DrawkitCommandUndo,
                         ::testing::Values(UndoRow{"Cancelled", ScriptedInput::cancel(), false},
                                           UndoRow{"FailedOnOtherInput", ScriptedInput::text("abc"), false},
                                           UndoRow{"Ended", ScriptedInput::point({20, 5, 0}), true}),
                         CaseName());

} // namespace
