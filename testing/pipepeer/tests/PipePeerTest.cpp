/*
 * Checks the script parser, then runs the built pipepeer program as a child process against pipe
 * ends held in the test itself. The parser tests hand text straight to PipePeerScript and look at
 * the steps or at the error that names the line. The program tests write a script to a temporary
 * folder, start the child, play the opposite end with CDraxelPipe in the order the script expects,
 * and compare the exit code and the record file at the end. Both sides find each other through
 * pipe names built from process ids, and XDG_RUNTIME_DIR is set before each start so that the
 * pipes of a test stay in its own folder.
 */
#include "shared/pipe/CDraxelPipe.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shared/pipe/PipeFrame.h"
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "testing/TableRow.h"
#include "testing/pipepeer/PipePeer.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using kelto::testing::HelperProcess;
using kelto::testing::TempDir;
using kelto::testing::readFile;
using namespace std::chrono_literals;

TEST(PipePeerScript, ReadsEveryStepWithItsTexts)
{
    // The folder passed to parse() is the base for the names in the script: "@model.json" and the
    // path of wait-file are both looked up there.
    TempDir dir;
    dir.write("model.json", "{\"CAD_name\":\"arm\"}\n");
    std::string error;
    const auto script = PipePeerScript::parse("# a plug-in\n"
                                              "retries 5 20\n"
                                              "connect\n"
                                              "register solidworks 812\n"
                                              "\n"
                                              "send 7\n"
                                              "answer 105 @model.json\n"
                                              "answer 112 Secuss\n"
                                              "send 10 two words\\tand\\x40\\n\r\n"
                                              "serve\n"
                                              "expect 1\n"
                                              "raw 0a 00 3030\n"
                                              "wait-closed\n"
                                              "wait-file restarted\n"
                                              "close\n",
                                              dir.path(), error);
    ASSERT_TRUE(script) << error;
    const auto& steps = script->steps();
    // Fifteen lines give thirteen steps, because the comment and the blank line make none. The
    // indexes below count steps, not lines.
    ASSERT_EQ(steps.size(), 13u);
    EXPECT_EQ(steps[0].tries, 5);
    EXPECT_EQ(steps[0].intervalMs, 20);
    EXPECT_EQ(steps[1].kind, PipePeerStep::Kind::Connect);
    EXPECT_EQ(steps[2].cadName, "solidworks");
    EXPECT_EQ(steps[2].cadPid, "812");
    EXPECT_EQ(steps[3].code, 7);
    // A send without text is told apart by hasText, since an empty text alone would not show
    // whether one was given.
    EXPECT_FALSE(steps[3].hasText);
    // The @ form takes the file's content as it is, so the newline at its end stays in the text.
    EXPECT_EQ(steps[4].text, "{\"CAD_name\":\"arm\"}\n");
    EXPECT_EQ(steps[5].text, "Secuss");
    // The doubled backslashes reach the parser as escapes: \t becomes a tab, \x40 becomes @ and \n
    // a newline. The real carriage return and newline after them end the line and are not part of
    // the text.
    EXPECT_EQ(steps[6].text, "two words\tand@\n");
    EXPECT_EQ(steps[6].line, 9);
    // Hex digits may be grouped freely: "0a 00 3030" is the four bytes 0a 00 30 30. The length is
    // given because the second byte is zero and would end a plain C string, and the literal is
    // split so that "00" does not run into the hex escape.
    EXPECT_EQ(steps[9].text, std::string("\x0a\x00" "00", 4));
    EXPECT_EQ(steps[11].kind, PipePeerStep::Kind::WaitFile);
    EXPECT_EQ(steps[11].text, dir.path() + "/restarted");
}

TEST(PipePeerScript, NamesTheLineOfAStepItCannotRead)
{
    // Each reason is a fragment the error must contain, not the whole message, so the wording
    // around it may change.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"jump 3", "unknown step"},
        {"send", "command code"},
        {"send 256", "command code"},
        {"send x1", "command code"},
        {"retries 0 300", "retries"},
        {"retries 30", "retries"},
        {"register", "CAD name"},
        {"raw 0", "hex"},
        {"raw zz", "hex"},
        {"send 3 bad\\q", "escape"},
        {"send 3 cut\\x4", "escape"},
        {"answer 104 @missing.json", "cannot read"},
        {"serve now", "nothing more"},
        {"wait-file", "path"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PipePeerScript::parse(std::string("serve\n") + c.line + "\n", "/nonexistent", error))
            << c.line;
        // rfind with position 0 looks only at the start, so this asks whether the error begins
        // with the line number.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
}

TEST(PipePeerScript, EscapedTextsReadBackAsTheyWere)
{
    // The literal holds eleven characters, and the length 12 takes in its closing zero byte too,
    // so the round trip covers a NUL as well as control characters, a backslash and a three-byte
    // UTF-8 character.
    const std::string text = std::string("a\\b\nc\rd\te\x01\x7f", 12) + "\xe4\xb8\xad";
    const std::string escaped = PipePeerScript::escape(text);
    // An escaped text has to fit on one line, because a script step ends at the newline.
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(PipePeerScript::unescape(escaped), text);
}

// The program against a server in this process, as the client would hold it.
TEST(PipePeerProgram, RegistersServesRequestsAndRecordsWhatItReads)
{
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    dir.write("drawing.json", "{\"Root\":{\"CAD_name\":\"frame\"},\"Mulit\":[]}");
    // The child starts before the plant pipe exists, so its first step allows 500 tries 10 ms
    // apart, about five seconds. The answer step stands before serve because it sets what serve
    // will reply to command 104.
    const std::string script = dir.write("plugin.txt",
                                         "retries 500 10\n"
                                         "register AutoCAD\n"
                                         "send 3\n"
                                         "answer 104 @drawing.json\n"
                                         "serve\n"
                                         "send 10 saved\n");
    HelperProcess peer;
    const std::string clientPid = std::to_string(getpid());
    ASSERT_TRUE(peer.start(KELTO_PIPEPEER_PROGRAM,
                           {"--script", QString::fromStdString(script), "--client-pid",
                            QString::fromStdString(clientPid), "--record",
                            QString::fromStdString(dir.file("record.txt"))}));

    // The test plays the client, so the plant pipe carries the test's own process id, the one
    // passed as --client-pid.
    CDraxelPipe plant;
    plant.setPipeName("\\\\.\\pipe\\pipeplant_" + clientPid);
    std::string error;
    ASSERT_TRUE(plant.createServer(&error, 20s)) << error;
    int command = 0, flag = 0, length = 0;
    std::string text;
    ASSERT_TRUE(plant.readMessage(command, flag, length, text, error)) << error;
    EXPECT_EQ(command, PipeCmd_ConnectInfo);
    // The register step names no process id, so the program sends its own.
    EXPECT_EQ(text, "AutoCAD;" + std::to_string(peer.pid()));
    // The second pipe is named by the CAD's process id, which a client learns from the
    // registration just read.
    CDraxelPipe cad;
    cad.setPipeName("\\\\.\\pipe\\pipecad_" + std::to_string(peer.pid()));
    ASSERT_TRUE(cad.createServer(&error, 20s)) << error;

    ASSERT_TRUE(plant.readMessage(command, flag, length, text, error)) << error;
    EXPECT_EQ(command, PipeCmd_SaveToCloud);
    const std::string request = R"({"BKOCKS":[{"title":"QOX-TITLE","detail":""}]})";
    // transact() sends the request with flag 1 and puts the reply into the same variables. The
    // reply is the content of drawing.json, under the request's code but with flag 0.
    ASSERT_TRUE(plant.transact(PipeCmd_ReadDrawing, 1, request, command, flag, length, text, error)) << error;
    EXPECT_EQ(command, PipeCmd_ReadDrawing);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(text, "{\"Root\":{\"CAD_name\":\"frame\"},\"Mulit\":[]}");
    // Finish ends the serve step. Only then does the script go on to "send 10 saved", which is
    // read next.
    ASSERT_TRUE(plant.writeMessage(PipeCmd_Finish, 0, "", error)) << error;
    ASSERT_TRUE(plant.readMessage(command, flag, length, text, error)) << error;
    EXPECT_EQ(command, PipeCmd_CadMessage);
    EXPECT_EQ(text, "saved");

    // The record is read only after the child has ended, when its stream is closed and everything
    // is on disk.
    ASSERT_TRUE(peer.waitForExit());
    EXPECT_EQ(peer.exitCode(), 0) << peer.output().toStdString();
    std::string requestFrame;
    // The third field of a record line is the size of the encoded frame, not of the text, so the
    // expected value comes from encoding the same request here.
    ASSERT_TRUE(PipeFrame::encode(PipeCmd_ReadDrawing, 1, request, requestFrame, error));
    // The empty Finish is recorded with length 0 and keeps the space before its missing text.
    EXPECT_EQ(readFile(dir.file("record.txt")),
              "104 1 " + std::to_string(requestFrame.size()) + " " + request + "\n1 0 0 \n");
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(PipePeerScript, ReadsTheStepsOfTheClientRole)
{
    std::string error;
    const auto script = PipePeerScript::parse("pause 250\n"
                                              "listen\n"
                                              "accept-register solidworks\n"
                                              "accept-register\n"
                                              "await 7\n"
                                              "request 105\n"
                                              "request 108 {\"Mat\":{}}\n",
                                              "/nonexistent", error);
    ASSERT_TRUE(script) << error;
    const auto& steps = script->steps();
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].kind, PipePeerStep::Kind::Pause);
    // A pause has no field of its own: its milliseconds go to intervalMs, which the retries step
    // uses too.
    EXPECT_EQ(steps[0].intervalMs, 250);
    EXPECT_EQ(steps[1].kind, PipePeerStep::Kind::Listen);
    EXPECT_EQ(steps[2].cadName, "solidworks");
    // The CAD name is optional here, and leaving it out gives an empty name instead of an error.
    EXPECT_EQ(steps[3].cadName, "");
    EXPECT_EQ(steps[4].kind, PipePeerStep::Kind::Await);
    EXPECT_EQ(steps[4].code, 7);
    EXPECT_FALSE(steps[5].hasText);
    EXPECT_EQ(steps[6].text, "{\"Mat\":{}}");

    for (const char* bad : {"pause", "pause soon", "pause 600001", "accept-register AutoCAD 5", "listen now",
                            "await", "request x"}) {
        EXPECT_FALSE(PipePeerScript::parse(std::string(bad) + "\n", "/nonexistent", error)) << bad;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << bad << ": " << error;
    }
}

namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments; // "SCRIPT": a plug-in script, "CLIENT-SCRIPT": a client script
    // A fragment that the program's output must contain.
    const char* said;
};

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The first six rows fail in readOptions(), before a script is opened. OptionWithoutValue, for
// example, has three arguments, so argc is 4, and an even argc means an option without its value.
// The last two pass the command line and fail because the script holds a step of the other role.
const CommandLineCase kCommandLineCases[] = {
    {"UnknownRole", {"--role", "server", "--script", "SCRIPT"}, "usage"},
    {"ClientRoleWithoutScript", {"--role", "client"}, "usage"},
    {"PlugInRoleWithoutClientPid", {"--script", "SCRIPT"}, "usage"},
    {"ClientRoleWithClientPid", {"--role", "client", "--script", "SCRIPT", "--client-pid", "5"}, "usage"},
    {"PlugInRoleWithPlantPid", {"--script", "SCRIPT", "--client-pid", "5", "--plant-pid", "5"}, "usage"},
    {"OptionWithoutValue", {"--role", "client", "--script"}, "usage"},
    {"ClientStepInThePlugInRole", {"--script", "CLIENT-SCRIPT", "--client-pid", "5"}, "not a step of the plug-in role"},
    {"PlugInStepInTheClientRole", {"--role", "client", "--script", "SCRIPT"}, "not a step of the client role"},
};

class PipePeerCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// Nothing runs when the command line or the script does not fit the role.
TEST_P(PipePeerCommandLine, IsRefusedWithAReason)
{
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    QStringList arguments = GetParam().arguments;
    // This replacement has to come first. "CLIENT-SCRIPT" contains "SCRIPT", and replaceInStrings
    // also changes parts of a string, so the other order would leave "CLIENT-" in front of a path.
    arguments.replaceInStrings("CLIENT-SCRIPT", QString::fromStdString(dir.write("client.txt", "listen\n")));
    arguments.replaceInStrings("SCRIPT", QString::fromStdString(dir.write("plugin.txt", "serve\n")));
    HelperProcess peer;
    ASSERT_TRUE(peer.start(KELTO_PIPEPEER_PROGRAM, arguments));
    ASSERT_TRUE(peer.waitForExit());
    // The code is not the same for all rows: a bad command line gives 2, while a step of the wrong
    // role is reported by run() and gives 1.
    EXPECT_NE(peer.exitCode(), 0);
    EXPECT_TRUE(peer.output().contains(GetParam().said)) << peer.output().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir.file("KeltoPlatform"))) << "no pipe was created";
    unsetenv("XDG_RUNTIME_DIR");
}

INSTANTIATE_TEST_SUITE_P(PipePeer, PipePeerCommandLine, ::testing::ValuesIn(kCommandLineCases), CaseName());

} // namespace

// The client role against a plug-in end in this process: it names the plant
// pipe by its own id, takes the registration, skips one-way messages while it
// waits, and records every frame it reads.
TEST(PipePeerProgram, PlaysTheClientForAPlugIn)
{
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    const std::string request = R"({"BKOCKS":[{"title":"QOX-TITLE","detail":""}]})";
    const std::string script = dir.write("client.txt",
                                         "listen\n"
                                         "accept-register AutoCAD\n"
                                         "await 3\n"
                                         "request 104 " + request + "\n"
                                         "send 1\n"
                                         "wait-closed\n");
    HelperProcess peer;
    ASSERT_TRUE(peer.start(KELTO_PIPEPEER_PROGRAM, {"--role", "client", "--script", QString::fromStdString(script),
                                                    "--record", QString::fromStdString(dir.file("record.txt"))}));

    CDraxelPipe plant;
    std::string error;
    // The child needs time to start and listen, so opening is tried up to 2000 times 10 ms apart,
    // about 20 seconds.
    ASSERT_TRUE(PipePeer::openWithRetries(plant, "\\\\.\\pipe\\pipeplant_" + std::to_string(peer.pid()), 2000, 10ms,
                                          error))
        << error;
    // The test plays the plug-in, so it registers its own process id. The program names the second
    // pipe by it.
    const std::string registration = "AutoCAD;" + std::to_string(getpid());
    ASSERT_TRUE(plant.writeMessage(PipeCmd_ConnectInfo, 0, registration, error)) << error;
    CDraxelPipe cad;
    // This has to follow the registration, because the program cannot know the pipe's name
    // earlier. The retries cover the time until the pipe is there.
    ASSERT_TRUE(PipePeer::openWithRetries(cad, "\\\\.\\pipe\\pipecad_" + std::to_string(getpid()), 2000, 10ms, error))
        << error;
    // This arrives while the script awaits command 3. The await step must pass over it and end at
    // the SaveToCloud that follows.
    ASSERT_TRUE(plant.writeMessage(PipeCmd_CadMessage, 0, "saving", error)) << error;
    ASSERT_TRUE(plant.writeMessage(PipeCmd_SaveToCloud, 0, "", error)) << error;
    int command = 0, flag = 0, length = 0;
    std::string text;
    ASSERT_TRUE(plant.readMessage(command, flag, length, text, error)) << error;
    EXPECT_EQ(command, PipeCmd_ReadDrawing);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(text, request);
    // The same again between a request and its reply: the request step must go on reading until a
    // message with its own code comes.
    ASSERT_TRUE(plant.writeMessage(PipeCmd_CadMessage, 0, "reading", error)) << error;
    // To the script "Error" is a reply like any other, so the step succeeds and the program still
    // exits with 0.
    ASSERT_TRUE(plant.writeMessage(PipeCmd_ReadDrawing, 0, "Error", error)) << error;
    ASSERT_TRUE(plant.readMessage(command, flag, length, text, error)) << error;
    EXPECT_EQ(command, PipeCmd_Finish);
    // The script's last step, wait-closed, ends when this side closes the pipe, so the close must
    // come before the wait for the exit.
    plant.closePipe();

    ASSERT_TRUE(peer.waitForExit());
    EXPECT_EQ(peer.exitCode(), 0) << peer.output().toStdString();
    EXPECT_FALSE(peer.output().contains("cad pipe not opened")) << peer.output().toStdString();
    // Builds the expected record line for a frame with flag 0. SaveToCloud without text, for
    // example, gives "3 0 0 " and a newline, while a text gives the size of its whole frame.
    const auto line = [](int code, const std::string& text) {
        std::string frame;
        std::string ignored;
        PipeFrame::encode(code, 0, text, frame, ignored);
        return std::to_string(code) + " 0 " + std::to_string(text.empty() ? 0 : frame.size()) + " " + text + "\n";
    };
    // The messages that were passed over are recorded too, in the order they came. What the
    // program sent itself, the request and Finish, does not appear.
    EXPECT_EQ(readFile(dir.file("record.txt")), line(PipeCmd_ConnectInfo, registration)
                                                     + line(PipeCmd_CadMessage, "saving")
                                                     + line(PipeCmd_SaveToCloud, "")
                                                     + line(PipeCmd_CadMessage, "reading")
                                                     + line(PipeCmd_ReadDrawing, "Error"));
    unsetenv("XDG_RUNTIME_DIR");
}
