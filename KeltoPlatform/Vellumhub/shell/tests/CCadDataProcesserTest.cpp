// The reader and relay against pipepeer, a real process that plays the plug-in.
#include "shell/CCadDataProcesser.h"

#include "shared/pipe/PipeCmdEnum.h"
#include "shared/pipe/PipeFrame.h"
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using kelto::testing::HelperProcess;
using kelto::testing::TempDir;
using kelto::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

// One signal_CadCommond as the main window received it, kept in order of arrival.
struct Command {
    int code;
    QString text;
};

const QString kDrawing = QStringLiteral(R"({"Root":{"CAD_name":"frame","Property":{"NAME":"支架"}},"Mulit":[]})");
const QString kReadDrawingRequest = QStringLiteral(R"({"BKOCKS":[{"title":"QOX-TITLE","detail":"QOX-BOM"}]})");

// A model answer of several megabytes, which crosses the pipe in many pieces.
std::string bigModel()
{
    // The CODE values are spread by a product and a remainder: part 13 gives 13 * 7919 = 102947,
    // and 102947 % 100003 = 2944. The largest product, 39999 * 7919, still fits an int. Only part
    // 0 writes no comma before itself, which keeps the array valid JSON.
    std::ostringstream model;
    model << R"({"CAD_name":"assembly","CAD_fullpath":"/work/assembly.sldasm","Child":[)";
    for (int part = 0; part < 40000; ++part) {
        model << (part ? "," : "") << R"({"CAD_name":"part-)" << part << R"(","Property":{"CODE":"QX-)"
              << part * 7919 % 100003 << R"(","NAME":"零件 )" << part << R"("},"Child":[]})";
    }
    model << "]}";
    return model.str();
}

// One line of the peer's record for a frame it read.
std::string recordLine(int code, int flag, const QString& text)
{
    // The length in the record is that of the encoded frame, not of the text, so the text is
    // encoded here just to measure it. An empty text counts as 0: code 1 with flag 0 gives "1 0 0
    // " and a line end, the finish line the tests below also write out by hand.
    std::string frame;
    std::string error;
    EXPECT_TRUE(PipeFrame::encode(code, flag, text.toStdString(), frame, error));
    const int length = text.isEmpty() ? 0 : static_cast<int>(frame.size());
    return std::to_string(code) + " " + std::to_string(flag) + " " + std::to_string(length) + " "
        + text.toStdString() + "\n";
}

// Links a real CCadDataProcesser with a scripted peer process. The reader runs beside the test,
// and its commands reach m_commands only while the test processes events, which the wait helpers
// do. A test links, waits for the commands, plays the GUI thread by calling slot_PlantCommond, and
// compares the peer's record once the peer has ended.
class CCadDataProcesserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime folder is a fresh temporary one, set before pipes are made or the peer
        // starts, so runs do not meet each other's pipes.
        setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        // A short pause check lets the reader notice quickly that a command is finished, which
        // keeps the tests short.
        m_processer.setPauseCheckInterval(20ms);
        m_processer.setPipeWaitLimits(20s, 10s);
        // Plays the main window: records each command and registers the plug-in.
        QObject::connect(&m_processer, &CCadDataProcesser::signal_CadCommond, &m_mainWindow,
                         [this](int code, const QString& text) {
                             // With m_mainWindow as context the lambda runs in the test's thread,
                             // even though the reader emits from its own. That is why m_commands
                             // needs no lock, and why nothing is added while the test does not
                             // process events.
                             m_commands.push_back({code, text});
                             // Registration text is the CAD name, a semicolon and the process id;
                             // section(';', 1) turns "AutoCAD;1234" into "1234".
                             if (code == PipeCmd_ConnectInfo)
                                 m_cadPipeConnected = m_processer.slot_ConnectInfoPipe(text.section(';', 1));
                         });
    }

    void TearDown() override
    {
        // The reader is told to stop before the environment and the members it works with are
        // taken away.
        m_processer.stopReader();
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Starts the peer with `script`, waits until it has opened the plant pipe
    // and starts the reader.
    void link(const std::string& script)
    {
        // The peer starts before the plant pipe exists, so the script begins with a retry line. An
        // ASSERT that fails in here leaves only this function; the ASSERT on waitForCommands that
        // follows in each test is what ends the test.
        const std::string path = m_runtime.write("plugin.txt", "retries 1000 10\n" + script);
        ASSERT_TRUE(m_peer.start(KELTO_PIPEPEER_PROGRAM,
                                 {"--script", QString::fromStdString(path), "--client-pid",
                                  QString::number(QCoreApplication::applicationPid()), "--record",
                                  QString::fromStdString(m_runtime.file("record.txt"))}));
        // Waits for the peer to open the pipe, so the peer has to be running by now, and the
        // reader may start only afterwards.
        ASSERT_TRUE(m_processer.createPlantPipe());
        m_processer.start();
    }

    ::testing::AssertionResult waitForCommands(std::size_t count)
    {
        // The count is a lower bound: more commands may have come. Tests compare codes() or the
        // size when the exact number matters.
        if (waitUntil([&] { return m_commands.size() >= count; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "only " << m_commands.size() << " commands came; peer said:\n"
                                             << m_peer.output().toStdString();
    }

    std::vector<int> codes() const
    {
        std::vector<int> result;
        for (const Command& command : m_commands)
            result.push_back(command.code);
        return result;
    }

    // Waits for the reader to end and delivers what it still sent.
    ::testing::AssertionResult waitForReaderEnd()
    {
        if (!waitUntil([&] { return m_processer.isFinished(); }))
            return ::testing::AssertionFailure() << "the reader did not end";
        // The thread can be finished while its last signals are still queued for this one. Without
        // this call the closing PipeCmd_CadClose could be missing from m_commands.
        QCoreApplication::processEvents();
        return ::testing::AssertionSuccess();
    }

    void expectPeerFinished()
    {
        // The exit code is the peer's verdict on its script; its output explains a failure.
        ASSERT_TRUE(m_peer.waitForExit());
        EXPECT_EQ(m_peer.exitCode(), 0) << m_peer.output().toStdString();
    }

    std::string peerRecord() const
    {
        // Read this after expectPeerFinished, since a peer that still runs may not have written
        // all its lines. A missing file gives an empty text.
        std::ifstream in(m_runtime.file("record.txt"), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Declared first and so destroyed last: the folder outlives the processer and the peer that
    // use it.
    TempDir m_runtime;
    CCadDataProcesser m_processer;
    QObject m_mainWindow;
    std::vector<Command> m_commands;
    // Result of the latest slot_ConnectInfoPipe call, made while the registration command is
    // handled.
    bool m_cadPipeConnected = false;
    HelperProcess m_peer;
};

} // namespace

// Follows two commands through the link. Code 9 may reach the main window only after the finish
// frame for code 3: "serve" handles the first finish frame, and "expect 1" the second.
TEST_F(CCadDataProcesserTest, HandsOverCommandsAndPausesUntilTheCommandIsFinished)
{
    m_runtime.write("drawing.json", kDrawing.toStdString());
    link("register AutoCAD\n"
         "send 3\n"
         "answer 104 @drawing.json\n"
         "serve\n"
         "send 9 {\"SOFT_Name\":\"Draftlink\",\"SOFT_Version\":\"1.0\",\"SOFT_Company\":\"Merrow\"}\n"
         "expect 1\n");
    ASSERT_TRUE(waitForCommands(2));
    EXPECT_EQ(codes(), (std::vector<int>{PipeCmd_ConnectInfo, PipeCmd_SaveToCloud}));
    EXPECT_EQ(m_commands[0].text, "AutoCAD;" + QString::number(m_peer.pid()));
    EXPECT_TRUE(m_cadPipeConnected);

    // Paused after 3: the answer is the GUI thread's, not a command.
    m_processer.slot_PlantCommond(PipeCmd_ReadDrawing, kReadDrawingRequest);
    // slot_PlantCommond returns only when the answer is in, so replyText can be read on the next
    // line.
    EXPECT_EQ(m_processer.replyText(), kDrawing);
    // Delivers signals that might be queued; the count staying at 2 then proves that the answer
    // was not also handed over as a command.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_commands.size(), 2u);

    // Passing the running command's own code back ends it: the peer gets code 1 with flag 0 and
    // the reader goes on reading.
    m_processer.slot_PlantCommond(PipeCmd_SaveToCloud, QString());
    ASSERT_TRUE(waitForCommands(3));
    EXPECT_EQ(m_commands[2].code, PipeCmd_About);
    EXPECT_EQ(m_commands[2].text, R"({"SOFT_Name":"Draftlink","SOFT_Version":"1.0","SOFT_Company":"Merrow"})");
    m_processer.slot_PlantCommond(PipeCmd_About, QString());
    expectPeerFinished();
    EXPECT_EQ(peerRecord(), recordLine(PipeCmd_ReadDrawing, 1, kReadDrawingRequest) + "1 0 0 \n1 0 0 \n");
}

// Code 10 is a message, not a command. Code 7 arrives although nobody finished the first message,
// and "in between" neither ends the wait for 105 nor shows up among the commands.
TEST_F(CCadDataProcesserTest, CadMessagesNeitherPauseTheReaderNorPassForAnAnswer)
{
    const std::string model = bigModel();
    // 2u << 20 is 2097152 bytes; a smaller model would no longer test an answer that comes in many
    // pieces.
    ASSERT_GT(model.size(), 2u << 20);
    m_runtime.write("model.json", model);
    link("register solidworks\n"
         "send 10 first message\n"
         "send 7\n"
         "expect 105\n"
         "send 10 in between\n"
         "send 105 @model.json\n"
         "expect 1\n"
         "send 10 after\n");
    ASSERT_TRUE(waitForCommands(3));
    EXPECT_EQ(codes(), (std::vector<int>{PipeCmd_ConnectInfo, PipeCmd_CadMessage, PipeCmd_EditMatAndDoc}));
    EXPECT_EQ(m_commands[1].text, "first message");

    m_processer.slot_PlantCommond(PipeCmd_ReadActiveModel, QStringLiteral("not sent"));
    // Compared with EXPECT_TRUE because a failing EXPECT_EQ would print both texts, each several
    // megabytes long.
    EXPECT_TRUE(m_processer.replyText() == QString::fromStdString(model));
    m_processer.slot_PlantCommond(PipeCmd_EditMatAndDoc, QString());

    // The peer ends after its last message; the reader reports that once.
    ASSERT_TRUE(waitForCommands(5));
    ASSERT_TRUE(waitForReaderEnd());
    // "in between" is absent: a message that comes during a wait for an answer is passed over.
    EXPECT_EQ(codes(), (std::vector<int>{PipeCmd_ConnectInfo, PipeCmd_CadMessage, PipeCmd_EditMatAndDoc,
                                         PipeCmd_CadMessage, PipeCmd_CadClose}));
    EXPECT_EQ(m_commands[3].text, "after");
    EXPECT_EQ(m_commands[4].text, "null");
    expectPeerFinished();
    // The request for the active model carries no text whatever the caller gives, and none of the
    // messages got a finish frame.
    EXPECT_EQ(peerRecord(), "105 1 0 \n1 0 0 \n");
}

// Each row gives a request and what must come of it. Requests with flag 1 keep the peer's answer;
// write-backs go out with flag 0 and leave the reply empty, even when the peer answers with text,
// as 108 does here.
TEST_F(CCadDataProcesserTest, RelaysEveryRequestWithItsFlagAndKeepsTheAnswersThatCount)
{
    link("register AutoCAD\n"
         "send 4\n"
         "answer 104 " + kDrawing.toStdString() + "\n"
         "answer 107 Error\n"
         "answer 108 dropped\n"
         "answer 112 Secuss\n"
         "serve\n"
         "expect 1\n");
    ASSERT_TRUE(waitForCommands(2));
    ASSERT_EQ(m_commands[1].code, PipeCmd_OpenFromCloud);

    const struct {
        int code;
        QString text;
        int flagSent;
        QString textSent;
        QString reply;
    } requests[] = {
        {PipeCmd_ReadDrawing, kReadDrawingRequest, 1, kReadDrawingRequest, kDrawing},
        {PipeCmd_ReadAssembly, "ignored", 1, "", "Error"},
        {PipeCmd_WriteMaterial, R"({"Mat":{"CAD_name":"bracket"},"Parents":[]})", 0,
         R"({"Mat":{"CAD_name":"bracket"},"Parents":[]})", ""},
        {PipeCmd_WriteEbom, R"({"CAD_name":"frame","Child":[]})", 0, R"({"CAD_name":"frame","Child":[]})", ""},
        {PipeCmd_WriteDocument, R"({"CAD_path":"/work/frame.dwg"})", 0, R"({"CAD_path":"/work/frame.dwg"})", ""},
        {PipeCmd_WriteEbomAlt, "{}", 0, "{}", ""},
        {PipeCmd_OpenFile, "/home/user/frame.dwg", 1, "/home/user/frame.dwg", "Secuss"},
    };
    // Built up in the order of sending, because the peer's record is compared as one text.
    std::string expectedRecord;
    for (const auto& request : requests) {
        m_processer.slot_PlantCommond(request.code, request.text);
        EXPECT_EQ(m_processer.replyText(), request.reply) << request.code;
        expectedRecord += recordLine(request.code, request.flagSent, request.textSent);
    }
    // Registration is never answered.
    m_processer.slot_PlantCommond(PipeCmd_ConnectInfo, QStringLiteral("AutoCAD;1"));
    // Still the reply of the last row, which shows that the registration code left the reply
    // alone. OpenFile therefore has to stay the last row, or this value has to change with it.
    EXPECT_EQ(m_processer.replyText(), "Secuss");
    m_processer.slot_PlantCommond(PipeCmd_OpenFromCloud, QString());
    // A code the relay does not know gets a finish frame with flag 1.
    m_processer.slot_PlantCommond(42, QStringLiteral("x"));
    expectPeerFinished();
    EXPECT_EQ(peerRecord(), expectedRecord + "1 0 0 \n1 1 0 \n");
}

// Covers a slot call made from inside another one. The write-back of the material waits while
// events run, the timer fires in that wait, and the two further write-backs have to queue up
// behind it instead of mixing their frames with the open request.
TEST_F(CCadDataProcesserTest, AWriteBackAskedWhileARequestWaitsIsSentOnceThePipeIsFree)
{
    // The plug-in answers the material's write-back only once the test says so.
    link("register AutoCAD\n"
         "send 3\n"
         "expect 108\n"
         "wait-file go\n"
         "send 108\n"
         "expect 110\n"
         "send 110\n"
         "expect 109\n"
         "send 109\n"
         "expect 1\n");
    ASSERT_TRUE(waitForCommands(2));
    const QString material = QStringLiteral(R"({"Mat":{"CAD_name":"bracket"},"Parents":[]})");
    const QString document = QStringLiteral(R"({"CAD_path":"/work/bracket.dwg"})");
    const QString ebom = QStringLiteral(R"({"CAD_name":"frame","Child":[]})");
    // While the write-back of the material waits, the user edits a document
    // and the EBOM is written back too.
    QTimer user;
    user.setSingleShot(true);
    // "go" is written after both calls, and the peer answers 108 only once that file exists. If
    // either nested call waited for the pipe, the file would not be written and the first request
    // would run into its limit.
    QObject::connect(&user, &QTimer::timeout, [&] {
        m_processer.slot_PlantCommond(PipeCmd_WriteDocument, document);
        m_processer.slot_PlantCommond(PipeCmd_WriteEbom, ebom);
        m_runtime.write("go", "");
    });
    // A timeout of 0 fires as soon as events are processed, which first happens inside the
    // WriteMaterial call below.
    user.start(0);

    m_processer.slot_PlantCommond(PipeCmd_WriteMaterial, material);
    // The finish frame comes last in the record, so both queued write-backs were sent before the
    // command ended.
    m_processer.slot_PlantCommond(PipeCmd_SaveToCloud, QString());

    expectPeerFinished();
    EXPECT_EQ(m_processer.requestFailure(), CCadDataProcesser::RequestFailure::None);
    EXPECT_EQ(peerRecord(), recordLine(PipeCmd_WriteMaterial, 0, material) + recordLine(PipeCmd_WriteDocument, 0, document)
                                + recordLine(PipeCmd_WriteEbom, 0, ebom) + "1 0 0 \n");
}

// The peer reads the request and stays silent. The wait has to end by the limit, keep the event
// loop alive meanwhile and give up the link, since a late answer could otherwise be taken for that
// of a later request.
TEST_F(CCadDataProcesserTest, ARequestWithoutAnswerEndsAtTheLimitWhileEventsGoOnAndLosesTheLink)
{
    link("register AutoCAD\nsend 3\nexpect 104\nwait-closed\n");
    ASSERT_TRUE(waitForCommands(2));
    m_processer.setAnswerWaitLimit(300ms);
    // Counts timer events during the wait; a wait that blocked the thread would leave it at 0.
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(10);

    m_processer.slot_PlantCommond(PipeCmd_ReadDrawing, kReadDrawingRequest);

    EXPECT_TRUE(m_processer.replyText().isEmpty());
    EXPECT_EQ(m_processer.requestFailure(), CCadDataProcesser::RequestFailure::NoAnswerInTime);
    EXPECT_GT(ticks, 0);
    // Out of step for good: a later request is not sent.
    m_processer.slot_PlantCommond(PipeCmd_WriteDocument, QStringLiteral("{}"));
    // Once the command ends, the reader finds the link shut and reports it once.
    m_processer.slot_PlantCommond(PipeCmd_SaveToCloud, QString());
    ASSERT_TRUE(waitForReaderEnd());
    EXPECT_EQ(codes(), (std::vector<int>{PipeCmd_ConnectInfo, PipeCmd_SaveToCloud, PipeCmd_CadClose}));
    expectPeerFinished();
    EXPECT_TRUE(m_peer.output().contains("link closed"));
    // Only the first request is in the record: the peer read neither the later write-back nor a
    // finish frame.
    EXPECT_EQ(peerRecord(), recordLine(PipeCmd_ReadDrawing, 1, kReadDrawingRequest));
}

// Two frames with other codes, 105 with a text and 1 without, come before the real answer. Both
// are skipped, and skipping them does not count as a failed request.
TEST_F(CCadDataProcesserTest, OnlyAFrameWithTheRequestsCodeIsItsAnswer)
{
    link("register AutoCAD\nsend 3\nexpect 104\nsend 105 not the drawing\nsend 1\nsend 104 the drawing\nexpect 1\n");
    ASSERT_TRUE(waitForCommands(2));

    m_processer.slot_PlantCommond(PipeCmd_ReadDrawing, kReadDrawingRequest);

    EXPECT_EQ(m_processer.replyText(), "the drawing");
    EXPECT_EQ(m_processer.requestFailure(), CCadDataProcesser::RequestFailure::None);
    m_processer.slot_PlantCommond(PipeCmd_SaveToCloud, QString());
    expectPeerFinished();
}

// The peer reads the request and closes. This failure is told apart from a silent peer: LinkBroken
// here, NoAnswerInTime when the limit passes.
TEST_F(CCadDataProcesserTest, APeerThatLeavesBeforeAnsweringBreaksTheLink)
{
    link("register AutoCAD\nsend 3\nexpect 104\nclose\n");
    ASSERT_TRUE(waitForCommands(2));

    m_processer.slot_PlantCommond(PipeCmd_ReadDrawing, kReadDrawingRequest);

    EXPECT_TRUE(m_processer.replyText().isEmpty());
    EXPECT_EQ(m_processer.requestFailure(), CCadDataProcesser::RequestFailure::LinkBroken);
    expectPeerFinished();
}

// Three ways a frame can be broken end the same way: the damaged frame is not handed over as a
// command, the reader ends, and one PipeCmd_CadClose with the text "null" follows the
// registration.
TEST_F(CCadDataProcesserTest, ALinkThatBreaksInAFrameIsReportedOnceAsCadClose)
{
    const struct {
        const char* label;
        const char* script;
    } cases[] = {
        {"peer closes in the middle of a frame", "raw 03 00 3030303031303130 1f8b0800\nclose\n"},
        {"length field with letters", "raw 03 00 3132616235363738 1f8b0800\nwait-closed\n"},
        {"payload that is not gzip", "raw 03 00 3030303030303135 4572726f72\nwait-closed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture is used again for each case, so the list starts empty and the waits count
        // from zero.
        m_commands.clear();
        link(std::string("register AutoCAD\n") + c.script);
        ASSERT_TRUE(waitForCommands(2));
        ASSERT_TRUE(waitForReaderEnd());
        EXPECT_EQ(codes(), (std::vector<int>{PipeCmd_ConnectInfo, PipeCmd_CadClose}));
        EXPECT_EQ(m_commands[1].text, "null");
        expectPeerFinished();
        // Closes this case's pipes so that the next link can create the plant pipe again.
        m_processer.closePipes();
    }
}

// A stop from our own side is no loss of the link, so no PipeCmd_CadClose may follow. The first
// script leaves the reader waiting for a frame, the second leaves it paused in an unfinished
// command.
TEST_F(CCadDataProcesserTest, AStopAskedByTheOwnerReportsNothingWhetherReadingOrPaused)
{
    for (const char* script : {"wait-closed\n", "send 2\nwait-closed\n"}) {
        SCOPED_TRACE(script);
        m_commands.clear();
        link(std::string("register AutoCAD\n") + script);
        // A script that begins with "send" adds one command to the registration, so 2 are due;
        // find gives no position 0 for the other script, which leaves 1.
        const std::size_t count = std::string(script).find("send") == 0 ? 2 : 1;
        ASSERT_TRUE(waitForCommands(count));
        m_processer.stopReader();
        ASSERT_TRUE(waitForReaderEnd());
        EXPECT_EQ(m_commands.size(), count);
        expectPeerFinished();
        EXPECT_TRUE(m_peer.output().contains("link closed: 109"));
        m_processer.closePipes();
    }
}

// Covers an empty id, stray characters, a sign, a trailing blank and eleven digits. The
// Arabic-Indic digits are there because Unicode counts them as digits too, so a check by
// QChar::isDigit would let them pass.
TEST_F(CCadDataProcesserTest, RefusesACadProcessIdThatIsNotDecimalDigits)
{
    for (const QString& pid : {QString(), QStringLiteral("12;3"), QStringLiteral("../../x"), QStringLiteral("-5"),
                               QStringLiteral("١٢"), QStringLiteral("12345678901"), QStringLiteral("5 ")}) {
        EXPECT_FALSE(m_processer.slot_ConnectInfoPipe(pid)) << pid.toStdString();
    }
    // A refused id leaves nothing behind in the runtime folder.
    EXPECT_FALSE(std::filesystem::exists(m_runtime.file("KeltoPlatform")));
}
