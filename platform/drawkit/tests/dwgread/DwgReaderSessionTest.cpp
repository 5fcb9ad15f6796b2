/*
 * Follows the life of the reader process across reads: it serves one drawing after another, is
 * replaced once it has died, and ends with the thread or program that started it. The tests
 * compare readerId() before and after a step, where an equal id means the same process. That
 * reader is shared by the whole program, so the fixture ends it before and after each test. Forked
 * children show what happens when the starting program is copied or killed.
 */
#include "../DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/win/Process.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;

namespace {

constexpr std::chrono::seconds kEndLimit(10);
// In milliseconds, as poll takes it, and counted afresh for each wait; poll returns sooner once
// the pipe has data or is closed.
constexpr int kPidLimitMs = 30000;
constexpr std::chrono::seconds kCopyLimit(60);

class DrawkitDwgReaderSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
        // Each test must start without a reader, or the ids it compares could belong to one
        // started by an earlier test.
        DwgReaderProgram::endReader();
    }
    void TearDown() override
    {
        DwgReaderProgram::endReader();
        DwgReaderProgram::setFolder({});
    }

    static void expectRead(const char* drawing)
    {
        DrawingError error;
        EXPECT_TRUE(Database::readFile(dwgFixturePath(drawing), &error)) << drawing << ": " << error.message;
    }
};

} // namespace

TEST_F(DrawkitDwgReaderSession, ReadsDrawingAfterDrawingInOneReader)
{
    expectRead("2018_Line.dwg");
    const auto first = DwgReaderProgram::readerId();
    ASSERT_TRUE(first);
    expectRead("example_2000.dwg");
    expectRead("2013_gh109_1.dwg");
    EXPECT_EQ(DwgReaderProgram::readerId(), first);
}

TEST_F(DrawkitDwgReaderSession, AReaderThatDiedBetweenReadsIsReplaced)
{
    expectRead("2018_Line.dwg");
    const auto killed = DwgReaderProgram::readerId();
    ASSERT_TRUE(killed);
    ASSERT_EQ(::kill(*killed, SIGKILL), 0);
    // The signal only asks for the end. Waiting for it makes sure that the next read meets a dead
    // reader and not one about to die.
    ASSERT_TRUE(kelto::win::waitForProcess(*killed, kEndLimit).ended);
    expectRead("2018_Arc.dwg");
    const auto replacement = DwgReaderProgram::readerId();
    ASSERT_TRUE(replacement);
    EXPECT_NE(*replacement, *killed);
}

TEST_F(DrawkitDwgReaderSession, ReadsFromSeveralThreadsTakeTurns)
{
    // The first read is made here so that the main thread owns the reader. Started by the other
    // thread, it would end with that thread and the last read would get a new id.
    expectRead("2018_Line.dwg");
    const auto reader = DwgReaderProgram::readerId();
    ASSERT_TRUE(reader);
    std::thread other([] { expectRead("example_2000.dwg"); });
    expectRead("2018_circle.dwg");
    other.join();
    expectRead("2018_Polyline.dwg");
    EXPECT_EQ(DwgReaderProgram::readerId(), reader);
}

// Linux ends a reader with the thread that started it: the next read starts
// a new one.
TEST_F(DrawkitDwgReaderSession, AReaderStartedByAnEndedThreadIsReplaced)
{
    std::optional<pid_t> started;
    std::thread reading([&started] {
        expectRead("2018_Line.dwg");
        started = DwgReaderProgram::readerId();
    });
    // The join ends the thread, which is what must end the reader, and also makes `started` ready
    // to be read here.
    reading.join();
    ASSERT_TRUE(started);
    EXPECT_TRUE(kelto::win::waitForProcess(*started, kEndLimit).ended);
    expectRead("2018_Arc.dwg");
    EXPECT_NE(DwgReaderProgram::readerId(), started);
}

TEST_F(DrawkitDwgReaderSession, EndingTheReaderLeavesNoProcess)
{
    expectRead("2018_Line.dwg");
    const auto reader = DwgReaderProgram::readerId();
    ASSERT_TRUE(reader);
    DwgReaderProgram::endReader();
    EXPECT_FALSE(DwgReaderProgram::readerId());
    EXPECT_FALSE(kelto::win::isProcessAlive(*reader));
}

// A child made by fork() must neither talk to its parent's reader nor end it.
TEST_F(DrawkitDwgReaderSession, AForkedCopyStartsAReaderOfItsOwn)
{
    // The reader must be running before the fork, so that the child inherits the parent's record
    // of it.
    expectRead("2018_Line.dwg");
    const auto parentReader = DwgReaderProgram::readerId();
    ASSERT_TRUE(parentReader);
    const pid_t copy = ::fork();
    if (copy == 0) {
        DrawingError error;
        const bool read = Database::readFile(dwgFixturePath("2018_Arc.dwg"), &error) != nullptr;
        const bool own = DwgReaderProgram::readerId() != parentReader;
        // _exit runs no destructors or exit handlers, so the child ends its own reader explicitly.
        // Its result travels as the exit code, 0 only when the read worked and the reader was a
        // different one.
        DwgReaderProgram::endReader();
        ::_exit(read && own ? 0 : 1);
    }
    ASSERT_GT(copy, 0);
    const auto end = kelto::win::waitForProcess(copy, kCopyLimit);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    expectRead("2018_circle.dwg");
    // The same id after another successful read shows that the child left its parent's reader
    // running and usable.
    EXPECT_EQ(DwgReaderProgram::readerId(), parentReader);
}

namespace {

// The id a fake reader writes into the named pipe `pidPipe` once it runs, or
// nothing after the limit.
std::optional<pid_t> pidFrom(const std::string& pidPipe)
{
    // Without O_NONBLOCK, opening a pipe for reading would wait for a writer with no limit, and
    // the time limit below would never apply.
    const int descriptor = ::open(pidPipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::string text;
    char buffer[32];
    pollfd watch{descriptor, POLLIN, 0};
    while (::poll(&watch, 1, kPidLimitMs) > 0) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // Zero means that the writer has closed the pipe, so the whole id has arrived.
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return text.empty() ? std::nullopt : std::optional<pid_t>(std::stoi(text));
}

} // namespace

// A reader that never reads its input, so only the end of the program that
// started it can end it.
TEST_F(DrawkitDwgReaderSession, AKilledProgramLeavesNoReader)
{
    kelto::testing::TempDir folder;
    folder.write("reader/dwgread.mjs", "import { writeFileSync } from 'node:fs';\n"
                                       "writeFileSync(new URL('./pid', import.meta.url), String(process.pid));\n"
                                       "setInterval(() => {}, 1000);\n");
    folder.write("reader/node_modules/@mlightcad/libredwg-web/package.json", "{}");
    // The fake reader's './pid' resolves to this pipe, so its write goes into the pipe instead of
    // making a file, and the parent can wait for the id without checking a file again and again.
    ASSERT_EQ(::mkfifo(folder.file("reader/pid").c_str(), 0600), 0);
    const pid_t program = ::fork();
    if (program == 0) {
        // Set in the child only; the parent keeps the staged reader's folder.
        DwgReaderProgram::setFolder(folder.file("reader"));
        DrawingError error;
        // The fake reader never answers, so the child is still waiting in this call when the
        // parent kills it.
        Database::readFile(dwgFixturePath("2018_Line.dwg"), &error);
        ::_exit(0);
    }
    ASSERT_GT(program, 0);
    const auto reader = pidFrom(folder.file("reader/pid"));
    ::kill(program, SIGKILL);
    EXPECT_TRUE(kelto::win::waitForProcess(program, kEndLimit).ended);
    // Checked only after the child has been killed and awaited, so a missing id leaves no child
    // behind.
    ASSERT_TRUE(reader);
    EXPECT_TRUE(kelto::win::waitForProcess(*reader, kEndLimit).ended);
}
