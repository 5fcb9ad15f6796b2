/*
 * Exercises LocalPipe over real Unix domain sockets, mostly with the server and the client in one
 * process. Because createServer blocks until a client arrives, ServingThread runs it on a second
 * thread while the test thread waits for the socket to listen, opens the client and then collects
 * the server's result. connectPair packs that order for tests that just need a linked pair. Two
 * tests fork instead, since a user or process id belongs to a whole process. The fixture points
 * XDG_RUNTIME_DIR at a temporary folder, so socket paths must be asked for while a test runs.
 */
#include "platform/win/LocalPipe.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using kelto::testing::TempDir;
using kelto::testing::waitUntil;
using kelto::win::LocalPipe;
using kelto::win::PipeError;
using namespace std::chrono_literals;

namespace {

std::string pipeName(const std::string& local)
{
    // Unescaped, the prefix is nine characters long; the length tests below subtract that 9 to
    // reach an exact total.
    return "\\\\.\\pipe\\" + local;
}

// A socket bound to `path` that does not listen yet.
int boundSocket(const std::string& path)
{
    // No server has run for this path yet, so its folder may not exist, and bind() does not create
    // folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and at most size - 1 bytes are copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// What a server that ended without cleaning up leaves behind.
void leaveStaleSocket(const std::string& path)
{
    // Closing a bound Unix socket does not remove its file, so the name stays on disk with no
    // process behind it.
    close(boundSocket(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

mode_t permissionsOf(const std::string& path)
{
    struct stat info {};
    // A path that can't be read gives 0, which equals none of the modes the tests expect.
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// A server waiting for its client on a thread of its own; a test that stops
// early ends the wait.
class ServingThread {
public:
    ServingThread(LocalPipe& server, const std::string& name, std::chrono::milliseconds limit = 20s)
        : m_server(server), m_thread([this, name, limit] { m_result = m_server.createServer(name, limit); })
    {
    }
    ~ServingThread()
    {
        // After result() the thread is no longer joinable, so a server whose link is in use is not
        // shut down here. Otherwise the shutdown must come before the join, or the join would last
        // until the server's limit.
        if (m_thread.joinable()) {
            m_server.shutdown();
            m_thread.join();
        }
    }
    PipeError result()
    {
        // The join makes the thread's write of m_result visible here. A second call skips it and
        // returns the same result.
        if (m_thread.joinable())
            m_thread.join();
        return m_result;
    }

private:
    // Held by reference, so the LocalPipe must be declared before its ServingThread and thus be
    // destroyed after it.
    LocalPipe& m_server;
    PipeError m_result = PipeError::Failure;
    // Declared last because members are initialised in this order: the thread starts at once and
    // uses both members above.
    std::thread m_thread;
};

// Each test gets its own pipe folder through XDG_RUNTIME_DIR.
class LocalPipeTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    std::string folder() const { return m_runtime.path() + "/KeltoPlatform"; }

    // The socket file appears at bind(), a moment before listen(): only a
    // socket the kernel lists as accepting connections takes a client.
    static bool waitListening(const std::string& name)
    {
        // Dereferenced without a check, so this takes valid pipe names only.
        const std::string path = *LocalPipe::socketPath(name);
        return waitUntil([&] { return isListening(path); });
    }

    // Looks the path up in the kernel's table of Unix sockets. Connecting as a probe would not do,
    // as the server would take the probe for its client.
    static bool isListening(const std::string& path)
    {
        // A bit in the hexadecimal flags column: "00010000" parses to 0x10000 and matches,
        // "00000000" does not.
        constexpr unsigned long kAcceptingConnections = 0x10000;
        std::ifstream sockets("/proc/net/unix");
        std::string line;
        // The first line holds the column titles.
        std::getline(sockets, line);
        while (std::getline(sockets, line)) {
            std::istringstream fields(line);
            std::string slot, references, protocol, flags, type, state, inode, socketPath;
            // The path is the eighth column. Sockets without a name have none, which leaves
            // socketPath empty. Extraction stops at white space, so the path looked for must not
            // contain any.
            fields >> slot >> references >> protocol >> flags >> type >> state >> inode >> socketPath;
            // The path is compared first, so the flags are parsed just for the matching line.
            if (socketPath == path && (std::stoul(flags, nullptr, 16) & kAcceptingConnections) != 0)
                return true;
        }
        return false;
    }

    static void connectPair(const std::string& name, LocalPipe& server, LocalPipe& client)
    {
        // The server returns once it has its client, so its result is asked for after openClient;
        // asking earlier would wait for a client that is still to come.
        ServingThread serving(server, name);
        ASSERT_TRUE(waitListening(name));
        ASSERT_EQ(client.openClient(name), PipeError::None);
        ASSERT_EQ(serving.result(), PipeError::None);
    }

    // Built before SetUp and destroyed after TearDown, so the folder exists for as long as the
    // variable names it.
    TempDir m_runtime;
};

} // namespace

TEST_F(LocalPipeTest, MapsPipeNamesToSocketsInThePerUserFolder)
{
    EXPECT_EQ(LocalPipe::socketPath(pipeName("pipeplant_812")), folder() + "/pipeplant_812");
    // The prefix is matched without regard to case.
    EXPECT_EQ(LocalPipe::socketPath("\\\\.\\PIPE\\pipecad_5120"), folder() + "/pipecad_5120");

    unsetenv("XDG_RUNTIME_DIR");
    // Without the variable the folder name carries the effective user id, which keeps users apart
    // in the shared /tmp: user 1000 gets /tmp/KeltoPlatform-1000/x.
    EXPECT_EQ(LocalPipe::socketPath(pipeName("x")),
              "/tmp/KeltoPlatform-" + std::to_string(geteuid()) + "/x");
}

TEST_F(LocalPipeTest, RefusesNamesThatAreNotPipesOrReachOutsideTheFolder)
{
    // The last case is 9 + 251 = 260 characters, one more than the longest name accepted in the
    // next test.
    const struct {
        const char* label;
        std::string name;
    } cases[] = {
        {"no pipe prefix", "pipeplant_1"},
        {"file path", "\\\\.\\file\\x"},
        {"empty name", pipeName("")},
        {"slash", pipeName("a/b")},
        {"parent part", pipeName("..")},
        {"parent part inside", pipeName("a\\..\\b")},
        {"current part", pipeName(".")},
        {"260 characters", pipeName(std::string(260 - 9, 'n'))},
    };
    for (const auto& c : cases) {
        PipeError error = PipeError::None;
        EXPECT_FALSE(LocalPipe::socketPath(c.name, &error)) << c.label;
        EXPECT_EQ(error, PipeError::InvalidName) << c.label;
        LocalPipe server;
        // The server must refuse the name itself; the 1 ms limit keeps a wrongly accepted name
        // from holding up the test.
        EXPECT_EQ(server.createServer(c.name, 1ms), PipeError::InvalidName) << c.label;
    }
}

TEST_F(LocalPipeTest, ALongNameMapsToAFixedLengthDigestAndStillWorks)
{
    // 9 + 250 = 259 characters, the longest name allowed. As a file name it would not fit the
    // address of a Unix socket, which holds about a hundred bytes.
    const std::string longName = pipeName(std::string(259 - 9, 'a'));
    // Also 259 characters, differing from the first in the last one alone, so a path made from a
    // cut-off name would collide.
    const std::string otherLongName = pipeName(std::string(258 - 9, 'a') + "b");
    const auto path = LocalPipe::socketPath(longName);
    const auto otherPath = LocalPipe::socketPath(otherLongName);
    ASSERT_TRUE(path && otherPath);
    EXPECT_NE(*path, *otherPath);
    EXPECT_EQ(path->size(), otherPath->size());
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), folder());

    LocalPipe server;
    LocalPipe client;
    connectPair(longName, server, client);
}

TEST_F(LocalPipeTest, CarriesBytesBothWaysAndKeepsFolderAndSocketPrivate)
{
    const std::string name = pipeName("pipeplant_42");
    LocalPipe server;
    ServingThread serving(server, name);
    ASSERT_TRUE(waitListening(name));
    // Both modes are read while the server still waits, before any client can connect.
    EXPECT_EQ(permissionsOf(folder()), 0700u);
    EXPECT_EQ(permissionsOf(*LocalPipe::socketPath(name)), 0600u);
    LocalPipe client;
    ASSERT_EQ(client.openClient(name), PipeError::None);
    ASSERT_EQ(serving.result(), PipeError::None);

    // More than a socket buffer holds, so the reader gets it in many pieces.
    std::string sent(3 * 1024 * 1024, '\0');
    // The pattern repeats after 256 bytes and takes every byte value, zero included: i = 37 gives
    // 259, stored as 3. Bytes out of place show up in the comparison.
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7);
    // Writing needs its own thread: writeAll blocks when the socket buffer is full, and the read
    // that empties it runs on this one.
    std::thread writer([&] { EXPECT_EQ(client.writeAll(sent.data(), sent.size()), PipeError::None); });
    std::string received(sent.size(), '\0');
    // An EXPECT, not an ASSERT: returning early would destroy a thread that has not been joined,
    // which ends the program.
    EXPECT_EQ(server.readExactly(received.data(), received.size()), PipeError::None);
    writer.join();
    EXPECT_EQ(received, sent);

    ASSERT_EQ(server.writeAll("back", 4), PipeError::None);
    char answer[4];
    ASSERT_EQ(client.readExactly(answer, 4), PipeError::None);
    // The four bytes come without a terminator, so the length is passed along.
    EXPECT_EQ(std::string(answer, 4), "back");
}

TEST_F(LocalPipeTest, OpeningAMissingOrDeadPipeFailsAtOnceWithNotFound)
{
    LocalPipe client;
    // Not even the pipe folder exists at this point.
    EXPECT_EQ(client.openClient(pipeName("nobody_listens")), PipeError::NotFound);
    const std::string name = pipeName("stale");
    leaveStaleSocket(*LocalPipe::socketPath(name));
    // The file is there but no process holds the socket, which counts as missing. A socket that is
    // still held gives Busy, as a later test shows.
    EXPECT_EQ(client.openClient(name), PipeError::NotFound);
}

TEST_F(LocalPipeTest, AServerWaitsNoLongerThanItsLimitAndLeavesNoSocket)
{
    const std::string name = pipeName("pipecad_77");
    LocalPipe server;
    // No client comes, so the whole limit passes; the socket file must be gone by the time the
    // call returns.
    EXPECT_EQ(server.createServer(name, 1ms), PipeError::Timeout);
    EXPECT_FALSE(std::filesystem::exists(*LocalPipe::socketPath(name)));
}

TEST_F(LocalPipeTest, ANewServerReplacesAStaleSocket)
{
    const std::string name = pipeName("left_behind");
    leaveStaleSocket(*LocalPipe::socketPath(name));
    LocalPipe server;
    ServingThread serving(server, name);
    LocalPipe client;
    // Until the new server listens, attempts fail, and a failed attempt must leave the client fit
    // for another. The first success ends the loop with the client connected.
    EXPECT_TRUE(waitUntil([&] { return client.openClient(name) == PipeError::None; }));
    EXPECT_EQ(serving.result(), PipeError::None);
}

TEST_F(LocalPipeTest, ASecondServerOfALiveNameIsBusyAndLeavesTheFirstAlone)
{
    const std::string name = pipeName("taken");
    LocalPipe first;
    ServingThread serving(first, name);
    ASSERT_TRUE(waitListening(name));
    LocalPipe second;
    // Busy rather than Timeout shows that the second server is refused for the name, not for want
    // of a client.
    EXPECT_EQ(second.createServer(name, 1ms), PipeError::Busy);

    LocalPipe client;
    ASSERT_EQ(client.openClient(name), PipeError::None);
    ASSERT_EQ(serving.result(), PipeError::None);
    // A byte that arrives at the first server proves that the client reached it and that its
    // socket was not replaced.
    ASSERT_EQ(client.writeAll("x", 1), PipeError::None);
    char byte;
    EXPECT_EQ(first.readExactly(&byte, 1), PipeError::None);
}

TEST_F(LocalPipeTest, ShutdownEndsAPendingReadAndAPendingWait)
{
    const std::string name = pipeName("stop");
    LocalPipe waiting;
    ServingThread wait(waiting, name);
    ASSERT_TRUE(waitListening(name));
    waiting.shutdown();
    // The limit is 20 seconds and would give Timeout; BrokenPipe tells a stop from a wait that ran
    // out.
    EXPECT_EQ(wait.result(), PipeError::BrokenPipe);

    LocalPipe server;
    LocalPipe client;
    connectPair(name, server, client);
    PipeError readResult = PipeError::None;
    std::thread reader([&] {
        char byte;
        readResult = server.readExactly(&byte, 1);
    });
    // The reader may or may not have reached its read yet. Both orders must end in BrokenPipe, so
    // no delay is needed here.
    server.shutdown();
    // readResult may be looked at only after the join, as the other thread writes it.
    reader.join();
    EXPECT_EQ(readResult, PipeError::BrokenPipe);
    // The peer sees the link end too.
    char byte;
    EXPECT_EQ(client.readExactly(&byte, 1), PipeError::BrokenPipe);
}

TEST_F(LocalPipeTest, APeerThatClosedGivesBrokenPipeWithoutASignal)
{
    LocalPipe server;
    LocalPipe client;
    connectPair(pipeName("closed"), server, client);
    ASSERT_EQ(client.writeAll("ab", 2), PipeError::None);
    client.close();

    char bytes[3];
    // Two of the three bytes arrive before the end of the stream. That is an error, not a short
    // success.
    EXPECT_EQ(server.readExactly(bytes, 3), PipeError::BrokenPipe);
    const std::string big(1024 * 1024, 'x');
    // Writing to a socket whose peer has gone raises SIGPIPE by default, which would end the whole
    // test program; LocalPipe has to turn it into a result.
    EXPECT_EQ(server.writeAll(big.data(), big.size()), PipeError::BrokenPipe);
    // An endpoint that was closed on this side reports InvalidHandle, unlike the BrokenPipe for a
    // peer that left.
    EXPECT_EQ(client.readExactly(bytes, 1), PipeError::InvalidHandle);
}

TEST_F(LocalPipeTest, TurnsAwayAPeerOfAnotherUser)
{
    const passwd* other = getpwnam("nobody");
    // Changing to another user needs root.
    if (geteuid() != 0 || !other)
        GTEST_SKIP() << "needs root and the user nobody to play a second user";

    const std::string name = pipeName("stranger");
    LocalPipe server;
    ServingThread serving(server, name);
    ASSERT_TRUE(waitListening(name));
    // Open the way through the file system so that only the peer checks stand
    // between the other user and the pipe.
    const std::string path = *LocalPipe::socketPath(name);
    // 0711 lets others pass through a folder without listing it, and connecting to a socket takes
    // write permission on its file, hence 0666 below.
    ASSERT_EQ(chmod(m_runtime.path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(folder().c_str(), 0711), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);

    // A child is needed because the user id changes for the whole process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, the group can't be changed. Exit
        // code 3 marks a failed switch, 1 a client that was not refused.
        if (setgid(other->pw_gid) != 0 || setuid(other->pw_uid) != 0)
            _exit(3);
        LocalPipe stranger;
        // _exit skips destructors. The child has copies of the test's objects but not the serving
        // thread, so ServingThread must not try to join it here.
        _exit(stranger.openClient(name) == PipeError::AccessDenied ? 0 : 1);
    }
    int status = -1;
    // Polling with WNOHANG bounds the wait, so a child that hangs fails the test instead of
    // blocking it.
    ASSERT_TRUE(waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the stranger's client did not refuse the other user's server";

    // Had the server taken the stranger, the name would be gone by now.
    LocalPipe own;
    ASSERT_EQ(own.openClient(name), PipeError::None);
    ASSERT_EQ(serving.result(), PipeError::None);
    ASSERT_EQ(own.writeAll("ok", 2), PipeError::None);
    char bytes[2];
    ASSERT_EQ(server.readExactly(bytes, 2), PipeError::None);
    EXPECT_EQ(std::string(bytes, 2), "ok");
}

TEST_F(LocalPipeTest, AShutdownBeforeTheServerHasItsSocketIsNotLost)
{
    const std::string name = pipeName("early_stop");
    LocalPipe stopped;
    // Nothing is open yet, so the stop has to be remembered by the object until createServer looks
    // for it.
    stopped.shutdown();
    EXPECT_EQ(stopped.createServer(name, 20s), PipeError::BrokenPipe);
    EXPECT_FALSE(std::filesystem::exists(*LocalPipe::socketPath(name)));

    // A stop that races the server's set-up is never lost either: each wait
    // ends with BrokenPipe, not with its limit.
    for (int round = 0; round < 50; ++round) {
        // A fresh object for each round, because a stop stays in force until close(). The name is
        // reused, so each round also needs the previous one to have released it.
        LocalPipe racing;
        ServingThread serving(racing, name);
        racing.shutdown();
        ASSERT_EQ(serving.result(), PipeError::BrokenPipe) << "round " << round;
    }

    // Closing lifts the stop: the endpoint serves again.
    stopped.close();
    LocalPipe client;
    connectPair(name, stopped, client);
}

TEST_F(LocalPipeTest, ASecondClientOfABusyPipeGetsBusyOnceItsWaitIsOver)
{
    const std::string name = pipeName("pipeplant_busy");
    LocalPipe server;
    LocalPipe first;
    connectPair(name, server, first);

    LocalPipe second;
    // The server has its one client and takes no other, so the wait runs its full 30 ms.
    EXPECT_EQ(second.openClient(name, 30ms), PipeError::Busy);
    EXPECT_FALSE(second.isOpen());
    LocalPipe otherServer;
    // The name stays taken while the link lives, not just while the server waits.
    EXPECT_EQ(otherServer.createServer(name, 1ms), PipeError::Busy);
    // A shutdown ends a client's wait long before its limit.
    LocalPipe third;
    PipeError waited = PipeError::Failure;
    std::thread waiting([&] { waited = third.openClient(name, 60s); });
    // This may run before openClient starts or during its wait; either way the result is
    // BrokenPipe.
    third.shutdown();
    waiting.join();
    EXPECT_EQ(waited, PipeError::BrokenPipe);
    // The link in use is not disturbed.
    ASSERT_EQ(first.writeAll("x", 1), PipeError::None);
    char byte;
    EXPECT_EQ(server.readExactly(&byte, 1), PipeError::None);

    // Once the server has gone, the name is free and nothing waits for it.
    server.close();
    // Waiting applies to a busy pipe. A missing one gives NotFound although 20 seconds are
    // allowed.
    EXPECT_EQ(second.openClient(name, 20s), PipeError::NotFound);
}

TEST_F(LocalPipeTest, AClientRetriesWithinItsWaitUntilABusyPipeTakesClients)
{
    // A server between binding its socket and listening on it is busy.
    const std::string name = pipeName("setting_up");
    // Unlike the stale socket, this one is still held by a process, so the client sees Busy and
    // keeps trying.
    const int listener = boundSocket(*LocalPipe::socketPath(name));
    LocalPipe client;
    EXPECT_EQ(client.openClient(name, 30ms), PipeError::Busy);
    PipeError waited = PipeError::Failure;
    std::thread waiting([&] { waited = client.openClient(name, 20s); });
    // No accept() follows: a connection waiting in the listen queue is already complete for the
    // client.
    EXPECT_EQ(listen(listener, 1), 0);
    // The listener has to stay open until the client is through, so the join comes before the
    // close.
    waiting.join();
    EXPECT_EQ(waited, PipeError::None);
    close(listener);
}

TEST_F(LocalPipeTest, PipeNamesCompareWithoutRegardToCase)
{
    EXPECT_EQ(LocalPipe::socketPath(pipeName("PipePlant_812")), LocalPipe::socketPath("\\\\.\\PIPE\\pipeplant_812"));
    // These names are long enough to become digests, so case must be folded before the digest is
    // made.
    EXPECT_EQ(LocalPipe::socketPath(pipeName(std::string(250, 'A'))),
              LocalPipe::socketPath(pipeName(std::string(250, 'a'))));

    const std::string name = pipeName("PipeCad_5120");
    LocalPipe server;
    ServingThread serving(server, name);
    ASSERT_TRUE(waitListening(name));
    LocalPipe client;
    ASSERT_EQ(client.openClient("\\\\.\\Pipe\\PIPECAD_5120"), PipeError::None);
    ASSERT_EQ(serving.result(), PipeError::None);
}

// The client learns which process created the server, the server which
// process is its client; a closed endpoint has no peer.
TEST_F(LocalPipeTest, TellsWhichProcessAndUserHoldTheOtherEnd)
{
    const std::string name = pipeName("pipeplant_peer");
    LocalPipe client;
    EXPECT_FALSE(client.peerIdentity());
    // Two processes are needed to tell the ends apart; in one process both would report the same
    // id.
    const pid_t serverPid = fork();
    ASSERT_GE(serverPid, 0);
    if (serverPid == 0) {
        LocalPipe server;
        char byte = 0;
        // The final read keeps the server's end open until the parent has checked its peer and
        // written the byte. Any failed step makes the exit code 1.
        const bool served = server.createServer(name, 20s) == PipeError::None && server.peerIdentity()
            && server.peerIdentity()->processId == getppid() && server.readExactly(&byte, 1) == PipeError::None;
        _exit(served ? 0 : 1);
    }
    ASSERT_TRUE(waitListening(name));
    ASSERT_EQ(client.openClient(name), PipeError::None);
    const auto peer = client.peerIdentity();
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->processId, serverPid);
    EXPECT_EQ(peer->userId, geteuid());
    ASSERT_EQ(client.writeAll("x", 1), PipeError::None);
    int status = -1;
    // The byte just written lets the child finish, so this wait can block.
    ASSERT_EQ(waitpid(serverPid, &status, 0), serverPid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server saw this process as its client";
    client.close();
    EXPECT_FALSE(client.peerIdentity());
}
