// The transport between two real processes: the test is the server (the
// client program's side), a forked child the plug-in's side.
#include "shared/pipe/CDraxelPipe.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shared/pipe/PipeFrame.h"
#include "shared/pipe/ZlibGzip.h"
#include "shared/pipe/tests/GzipStream.h"
#include "testing/PeakMemory.h"
#include "testing/TempDir.h"
#include "testing/pipepeer/ForkedPeer.h"
#include "testing/pipepeer/PipePeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;
using kelto::testing::memoryKb;
using kelto::testing::resetPeakMemory;

namespace {

const std::string kPipeName = "\\\\.\\pipe\\pipeplant_4242";

// The plug-in's end: opens the pipe while the server starts, then runs `work`.
int asPlugin(const std::function<int(CDraxelPipe&)>& work)
{
    CDraxelPipe pipe;
    std::string error;
    // 90 lies apart from the codes 0 to 3 that the work functions return, so a failed exit check
    // shows whether the pipe was ever opened.
    if (!PipePeer::openWithRetries(pipe, kPipeName, 2000, 10ms, error))
        return 90;
    return work(pipe);
}

// Reads until the link ends; 0 when it ended as a broken pipe.
int waitForTheEnd(CDraxelPipe& pipe)
{
    int command = 0, flag = 0, length = 0;
    std::string text, error;
    while (pipe.readMessage(command, flag, length, text, error)) {
    }
    // The error text is the bare number, so any other failure, such as a malformed frame, gives 1
    // and fails the parent's check on the exit code.
    return error == "109" ? 0 : 1;
}

// Sends every frame back as it came, until the link ends.
int echo(CDraxelPipe& pipe)
{
    int command = 0, flag = 0, length = 0;
    std::string text, error;
    while (pipe.readMessage(command, flag, length, text, error)) {
        if (!pipe.writeMessage(command, flag, text, error))
            return 2;
    }
    return error == "109" ? 0 : 1;
}

std::string frameWithPayload(int command, const std::string& payload)
{
    // The length field counts the header too: the 5 bytes of "Error" give 15. The payload goes in
    // as it is, so it need not be valid gzip.
    return PipeFrame::buildHeader(command, 0, static_cast<int>(PipeFrame::kHeaderSize + payload.size())) + payload;
}

// Text that compresses about as badly as real drawing data with long ids.
std::string bulkyText(std::size_t size)
{
    std::string text;
    text.reserve(size);
    // The fixed start value makes each run build the same text. The arithmetic is unsigned, so its
    // overflow wraps by definition.
    unsigned state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += static_cast<char>('A' + (state >> 16) % 26);
        if ((state >> 8) % 17 == 0)
            text += "\"CAD_name\":\"\xe6\x94\xaf\xe6\x9e\xb6\",";
    }
    // The last fragment can run past `size`. The cut may split a multi-byte character, which does
    // no harm because the tests compare bytes.
    text.resize(size);
    return text;
}

class CDraxelPipeTest : public ::testing::Test {
protected:
    // SetUp runs before the test body forks, so the child inherits the folder. Each test has its
    // own, which lets them all use one pipe name.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    bool serve(CDraxelPipe& server)
    {
        server.setPipeName(kPipeName);
        std::string error;
        const bool created = server.createServer(&error, 20s);
        // An ASSERT macro needs a function that returns void, so the failure is recorded here and
        // the returned value lets the caller's ASSERT_TRUE stop the test.
        EXPECT_TRUE(created) << error;
        return created;
    }

    kelto::testing::TempDir m_runtime;
};

} // namespace

TEST_F(CDraxelPipeTest, EveryCommandCodeMakesTheRoundTrip)
{
    ForkedPeer peer([] { return asPlugin(echo); });
    CDraxelPipe server;
    ASSERT_TRUE(serve(server));

    // The rows run from empty texts to non-ASCII and control characters. The last one uses 255 for
    // both command and flag, the largest value that eight bits hold.
    const struct {
        int command;
        int flag;
        std::string text;
    } frames[] = {
        {PipeCmd_Finish, 0, ""},
        {PipeCmd_Login, 0, ""},
        {PipeCmd_SaveToCloud, 0, ""},
        {PipeCmd_OpenFromCloud, 0, ""},
        {PipeCmd_Logout, 0, ""},
        {PipeCmd_CadClose, 0, "null"},
        {PipeCmd_EditMatAndDoc, 0, ""},
        {PipeCmd_ConnectInfo, 0, "AutoCAD;5120"},
        {PipeCmd_About, 0, R"({"SOFT_Name":"Draftlink","SOFT_Version":"1.0","SOFT_Company":"Merrow"})"},
        {PipeCmd_CadMessage, 0, "\xe6\xa8\xa1\xe5\x9e\x8b saved"},
        {PipeCmd_ReadDrawing, 1, R"({"BKOCKS":[{"title":"QOX-TITLE","detail":""}]})"},
        {PipeCmd_ReadActiveModel, 1, ""},
        {PipeCmd_ReadAssembly, 1, ""},
        {PipeCmd_WriteMaterial, 0, R"({"Mat":{"CAD_name":"bracket"},"Parents":[]})"},
        {PipeCmd_WriteEbom, 0, R"({"CAD_name":"frame","Child":[]})"},
        {PipeCmd_WriteDocument, 0, R"({"CAD_name":"frame","CAD_path":"/work/frame.dwg"})"},
        {PipeCmd_WriteEbomAlt, 0, "{}"},
        {PipeCmd_OpenFile, 1, "/home/user/Downloads/frame.dwg"},
        {200, 1, "Error"},
        {255, 255, "line one\nline two\r\n\ttabbed"},
    };
    for (const auto& sent : frames) {
        // These start values cannot pass for an answer, so a field that the read leaves alone
        // shows up. For the empty texts, "stale" also proves that the read clears the string.
        int command = -1, flag = -1, length = -1;
        std::string text = "stale", error;
        ASSERT_TRUE(server.transact(sent.command, sent.flag, sent.text, command, flag, length, text, error))
            << sent.command << ": " << error;
        EXPECT_EQ(command, sent.command);
        EXPECT_EQ(flag, sent.flag);
        EXPECT_EQ(text, sent.text) << sent.command;
        // An empty text travels as a header whose length field is 0, not 10. Any other text counts
        // the 10 header bytes plus its gzip stream.
        if (sent.text.empty())
            EXPECT_EQ(length, 0) << sent.command;
        else
            EXPECT_GT(length, 10) << sent.command;
    }
    // The child's echo loop returns 0 only after the link breaks, so the pipe must be closed
    // before its exit code is awaited.
    server.closePipe();
    EXPECT_EQ(peer.wait(), 0);
}

TEST_F(CDraxelPipeTest, TextsOfSeveralMegabytesArriveInPiecesAndComeBackWhole)
{
    // The plug-in's end writes each answer in small pieces.
    ForkedPeer peer([] {
        return asPlugin([](CDraxelPipe& pipe) {
            int command = 0, flag = 0, length = 0;
            std::string text, error, frame;
            while (pipe.readMessage(command, flag, length, text, error)) {
                if (!PipeFrame::encode(command, 0, text, frame, error))
                    return 2;
                // A frame of 10,000 bytes would go out as 4096, 4096 and 1808 bytes, since substr
                // shortens the last piece. The server has to gather one frame from many reads.
                for (std::size_t at = 0; at < frame.size(); at += 4096) {
                    if (!pipe.writeBytes(frame.substr(at, 4096), error))
                        return 3;
                }
            }
            return error == "109" ? 0 : 1;
        });
    });
    CDraxelPipe server;
    ASSERT_TRUE(serve(server));
    for (const std::size_t size : {std::size_t(3) << 20, std::size_t(7) << 20}) {
        const std::string sent = bulkyText(size);
        int command = 0, flag = 0, length = 0;
        std::string text, error;
        ASSERT_TRUE(server.transact(PipeCmd_ReadAssembly, 1, sent, command, flag, length, text, error)) << error;
        EXPECT_EQ(command, PipeCmd_ReadAssembly);
        // The compressed frame itself must exceed 1 MiB. If the text shrank too well, few pieces
        // would be sent and the test would show little.
        EXPECT_GT(length, 1 << 20);
        // EXPECT_TRUE keeps a failure message short, where EXPECT_EQ would print both texts of
        // several megabytes.
        EXPECT_TRUE(text == sent) << "a text of " << size << " bytes came back changed";
    }
    server.closePipe();
    EXPECT_EQ(peer.wait(), 0);
}

TEST_F(CDraxelPipeTest, AMalformedFrameIsAnErrorThatEndsTheLink)
{
    const std::string stream = gzipOf(R"({"Root":{"CAD_name":"bracket"},"Mulit":[]})");
    std::string damaged = stream;
    // A gzip stream ends with a 4-byte check value and a 4-byte length. The sixth byte from the
    // end lies in the check value, so the text still inflates and only the check can reveal the
    // damage.
    damaged[damaged.size() - 6] ^= 0x5A;
    // The length rows keep the command and flag bytes of a real header and replace the eight
    // digits. A length of 5 is shorter than the header itself, and 10 promises a payload of no
    // bytes.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"length field with letters", PipeFrame::buildHeader(104, 0, 0).substr(0, 2) + "12ab5678" + stream},
        {"length field with a space", PipeFrame::buildHeader(104, 0, 0).substr(0, 2) + " 0000035" + stream},
        {"length 5", PipeFrame::buildHeader(104, 0, 0).substr(0, 2) + "00000005"},
        {"length 10", PipeFrame::buildHeader(104, 0, 0).substr(0, 2) + "00000010"},
        {"payload not gzip", frameWithPayload(104, "Error")},
        {"gzip stream cut short", frameWithPayload(104, stream.substr(0, stream.size() - 8))},
        {"damaged gzip stream", frameWithPayload(104, damaged)},
        {"bytes after the gzip stream", frameWithPayload(104, stream + "tail")},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.bytes;
        // Each case needs a new child and server, because the error ends the link.
        ForkedPeer peer([&bytes] {
            return asPlugin([&bytes](CDraxelPipe& pipe) {
                std::string error;
                // The child stays on the line after writing. It exits with 0 only if it sees the
                // link break, so its exit code reports what the server did.
                return pipe.writeBytes(bytes, error) ? waitForTheEnd(pipe) : 2;
            });
        });
        CDraxelPipe server;
        ASSERT_TRUE(serve(server));
        int command = 0, flag = 0, length = 0;
        std::string text = "untouched", error;
        EXPECT_FALSE(server.readMessage(command, flag, length, text, error)) << c.label;
        // rfind with position 0 tests for a prefix: the error must begin with "13 (", and the rest
        // of its text is free.
        EXPECT_EQ(error.rfind("13 (", 0), 0u) << c.label << ": " << error;
        EXPECT_EQ(text, "untouched") << c.label;
        // The wait comes before closePipe on purpose: the link must have been ended by the failed
        // read itself, not by the server closing afterwards.
        EXPECT_EQ(peer.wait(), 0) << c.label << ": the plug-in's end did not see the link end";
        server.closePipe();
    }
}

TEST_F(CDraxelPipeTest, APeerThatClosesInTheMiddleOfAFrameGivesBrokenPipe)
{
    ForkedPeer peer([] {
        return asPlugin([](CDraxelPipe& pipe) {
            std::string error;
            // The header promises 1000 payload bytes, 1010 less the header's 10, but only 100
            // follow before the child exits.
            return pipe.writeBytes(PipeFrame::buildHeader(PipeCmd_SaveToCloud, 0, 1010) + std::string(100, 'x'), error)
                ? 0 : 2;
        });
    });
    CDraxelPipe server;
    ASSERT_TRUE(serve(server));
    int command = 0, flag = 0, length = 0;
    std::string text = "untouched", error;
    EXPECT_FALSE(server.readMessage(command, flag, length, text, error));
    EXPECT_EQ(error, "109");
    // Command and length are filled in as soon as the header is read, so they are set even though
    // the read fails. The text changes only when a whole payload has been decoded.
    EXPECT_EQ(command, PipeCmd_SaveToCloud);
    EXPECT_EQ(length, 1010);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(peer.wait(), 0);

    // The break is lasting: a later write on the same pipe reports it too.
    EXPECT_FALSE(server.writeMessage(PipeCmd_Finish, 0, "", error));
    EXPECT_EQ(error, "109");
}

TEST_F(CDraxelPipeTest, AHeaderThatPromisesTheLargestFrameAndSendsNothingCostsLittleMemory)
{
    ForkedPeer peer([] {
        return asPlugin([](CDraxelPipe& pipe) {
            std::string error;
            return pipe.writeBytes(PipeFrame::buildHeader(PipeCmd_ReadDrawing, 0, PipeFrame::kMaxFrameLength), error)
                ? 0 : 2;
        });
    });
    CDraxelPipe server;
    ASSERT_TRUE(serve(server));
    if (!resetPeakMemory())
        GTEST_SKIP() << "the peak of resident memory cannot be set back here";
    // The peak was set back after the server was created, so the peak less this value is what the
    // read alone added. The bound below allows 4 MiB.
    const long before = memoryKb("VmRSS");
    int command = 0, flag = 0, length = 0;
    std::string text = "untouched", error;
    EXPECT_FALSE(server.readMessage(command, flag, length, text, error));
    EXPECT_EQ(error, "109");
    EXPECT_EQ(length, static_cast<int>(PipeFrame::kMaxFrameLength));
    EXPECT_EQ(text, "untouched");
    // Committing the promised payload would take about 97 000 kB.
    EXPECT_LT(memoryKb("VmHWM") - before, 4 * 1024);
    EXPECT_EQ(peer.wait(), 0);
}

TEST_F(CDraxelPipeTest, ShutdownEndsAPendingReadOnBothSides)
{
    ForkedPeer peer([] { return asPlugin(waitForTheEnd); });
    CDraxelPipe server;
    ASSERT_TRUE(serve(server));
    // It starts as true, so the false expected below can come only from readMessage.
    bool read = true;
    std::string error;
    std::thread reader([&] {
        int command = 0, flag = 0, length = 0;
        std::string text;
        read = server.readMessage(command, flag, length, text, error);
    });
    // Nothing makes the reader block first, so the shutdown may come before or during its read.
    // Both orders must end in 109.
    server.shutdownPipe();
    // The thread writes `read` and `error` through references, so they may be looked at only after
    // the join.
    reader.join();
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "109");
    EXPECT_EQ(peer.wait(), 0);
}

TEST_F(CDraxelPipeTest, AClientFindsNoPipeAtOnceWithError2)
{
    CDraxelPipe client;
    client.setPipeName("\\\\.\\pipe\\pipeplant_1");
    std::string error;
    // openClient makes a single attempt and reports the absence, which is why the plug-in's end in
    // the other tests goes through openWithRetries.
    EXPECT_FALSE(client.openClient(error));
    EXPECT_EQ(error, "2");
    EXPECT_FALSE(client.writeMessage(PipeCmd_Login, 0, "", error));
    // A pipe that was never opened reports 6 on a write, unlike the 109 of a link that was up and
    // then broke.
    EXPECT_EQ(error, "6");
}
