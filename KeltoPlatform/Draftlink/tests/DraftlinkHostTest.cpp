// Draftlink in acadhost against the client played by pipepeer: registration,
// the five commands, the about text, unloading, the context menu, paper data
// initialisation and nested commands.
#include "KeltoPlatform/Draftlink/tests/DraftlinkSession.h"
#include "platform/win/Process.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/VersionInfo.h"
#include "testing/WaitUntil.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using draftlink::test::DraftlinkSession;
using draftlink::test::ReadFrame;
using namespace std::chrono_literals;

// Pieces of the script the played client follows, joined by the tests in the order the plug-in is
// expected to speak. These two end with a line break, so another piece can follow directly.
constexpr char kRegistered[] = "listen\naccept-register AutoCAD\n";
constexpr char kLogoutAtUnload[] = "await 5\nsend 1\nwait-closed\n";
// Has no line break at its end; a test that puts it into a script adds one.
constexpr char kReadTitles[] = R"(request 104 {"BKOCKS":[{"title":"MW_TITLE","detail":"MW_BOM"}]})";

// The tests compare the whole sequence of codes, so an extra, missing or reordered frame fails
// them.
std::vector<int> codes(const std::vector<ReadFrame>& frames)
{
    std::vector<int> codes;
    for (const ReadFrame& frame : frames)
        codes.push_back(frame.code);
    return codes;
}

std::vector<std::string> repliesTo(const std::vector<ReadFrame>& frames, int code)
{
    std::vector<std::string> texts;
    for (const ReadFrame& frame : frames) {
        if (frame.code == code)
            texts.push_back(frame.text);
    }
    return texts;
}

// Registration sends 8, then login 2, exit 5, upload 3, download 4 and about 9. The last 5 comes
// from unloading, which is why that code appears twice.
TEST(DraftlinkHost, RegistersAtInitAndEveryCommandSendsItsCodeAndEndsOnCode1)
{
    DraftlinkSession session;
    session.installClient(std::string(kRegistered)
                          + "await 2\nsend 1\nawait 5\nsend 1\nawait 3\nsend 1\nawait 4\nsend 1\nawait 9\nsend 1\n"
                          + kLogoutAtUnload);
    ASSERT_TRUE(session.start());
    for (const char* command : {"qoxlogincloud", "qoxexitcloud", "qoxuploadtocloud", "qoxdownloadfromcloud", "qoxabout"})
        ASSERT_TRUE(session.run(std::string("command ") + command)) << command;
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    const auto frames = session.frames();
    ASSERT_EQ(codes(frames), (std::vector<int>{8, 2, 5, 3, 4, 9, 5})) << session.client().record();
    EXPECT_EQ(frames[0].text, "AutoCAD;" + std::to_string(session.hostPid()));
    // The version is read from the module under test, so the expected about text follows the
    // build.
    const std::string version = kelto::win::moduleFileVersion(KELTO_DRAFTLINK_MODULE);
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(frames[5].text,
              R"({"SOFT_Company":"Merrow Soft","SOFT_Name":"AutoCAD","SOFT_Version":")" + version + "\"}");
    EXPECT_EQ(session.client().starts(), 1);

    const auto& host = session.host();
    EXPECT_EQ(host.count({{"call", "addCommand"}, {"result", "ok"}}), 5);
    // The commands are typed by their local names, while the host reports the global ones with a
    // leading underscore.
    for (const char* name : {"_qoxlogincloud", "_qoxexitcloud", "_qoxuploadtocloud", "_qoxdownloadfromcloud", "_qoxabout"})
        EXPECT_EQ(host.count({{"event", "command"}, {"global", name}, {"group", "QOXPDM"}}), 1) << name;
    EXPECT_EQ(host.count({{"call", "loadModule"}, {"args", QJsonArray{"acISMobj21.dbx", true, false}}}), 1);
    EXPECT_EQ(host.count({{"call", "removeGroup"}, {"args", QJsonArray{"QOXPDM"}}, {"result", "ok"}}), 1);
    EXPECT_EQ(host.count({{"call", "unloadModule"}, {"args", QJsonArray{"acISMobj21.dbx", false}}}), 1);
    EXPECT_EQ(host.count({{"event", "fault"}}), 0);
}

// No client is installed when the host starts, so the start at load fails with one notice. The
// login then starts the client and registers (8) before it sends its own code 2.
TEST(DraftlinkHost, AFailedStartAtInitLeavesTheCommandsAndTheNextCommandStartsTheClient)
{
    DraftlinkSession session;
    ASSERT_TRUE(session.start());
    // run() returns once the host has acknowledged the line, so the client is installed only after
    // the host has begun to take commands.
    ASSERT_TRUE(session.run("docs"));
    session.installClient(std::string(kRegistered) + "await 2\nsend 1\n" + kLogoutAtUnload);
    ASSERT_TRUE(session.run("command qoxlogincloud"));
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    EXPECT_EQ(session.host().count({{"event", "notice"}, {"text", "exError on CreateProcess()!"}}), 1);
    EXPECT_EQ(session.client().starts(), 1);
    EXPECT_EQ(codes(session.frames()), (std::vector<int>{8, 2, 5})) << session.client().record();
}

// The script ends after the answer to the login, so the client exits by itself. The sequence stays
// 8, 2: unloading neither starts a new client nor sends a 5.
TEST(DraftlinkHost, UnloadingWithTheClientGoneStartsNothing)
{
    DraftlinkSession session;
    session.installClient(std::string(kRegistered) + "await 2\nsend 1\n");
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.run("command qoxlogincloud"));
    const auto pids = session.client().startedPids();
    ASSERT_EQ(pids.size(), 1u);
    // Without this wait the unload could still meet a living client, and the test would not cover
    // the case it is for.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return !kelto::win::isProcessAlive(pids[0]); }, 20s));
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    EXPECT_EQ(session.client().starts(), 1);
    EXPECT_EQ(codes(session.frames()), (std::vector<int>{8, 2}));
}

TEST(DraftlinkHost, TheContextMenuItemSendsReadBomToTheCurrentDrawing)
{
    DraftlinkSession session;
    session.installClient(std::string(kRegistered) + kLogoutAtUnload);
    ASSERT_TRUE(session.start());
    // The menu item addresses the current drawing, so there has to be one; the new drawing is the
    // Drawing1.dwg expected below.
    ASSERT_TRUE(session.run("new"));
    ASSERT_TRUE(session.run("menu 32773"));
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    const auto& host = session.host();
    EXPECT_EQ(host.count({{"call", "addDefault"}, {"popup", "QOXPLM常用命令"}, {"items", QJsonArray{"32773 读取明细信息"}},
                          {"result", "ok"}}), 1) << host.output.toStdString();
    // The line break at the end of the text is what makes the command line run it.
    EXPECT_EQ(host.count({{"call", "sendStringToExecute"},
                          {"args", QJsonArray{"Drawing1.dwg", "_readbom\n", false, false, true}}}), 1);
    EXPECT_EQ(host.count({{"event", "input"}, {"document", "Drawing1.dwg"}, {"text", "_readbom\n"}}), 1);
    EXPECT_EQ(host.count({{"call", "removeDefault"}, {"result", "ok"}}), 1);
}

// The upload is kept waiting by request 104, which gives the second command its chance to start.
// That one does start, as its command event shows, but no code 2 reaches the client between 3 and
// 104.
TEST(DraftlinkHost, ACommandStartedWhileAnotherRunsIsRefusedWithItsMessage)
{
    DraftlinkSession session;
    session.installClient(std::string(kRegistered) + "await 3\n" + kReadTitles + "\nsend 1\n" + kLogoutAtUnload);
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.run("open " + session.drawing("titled.dxf", "A.dwg")));
    // Set up before the upload, because run() does not return until the upload is over.
    ASSERT_TRUE(session.run("on-pump command qoxlogincloud"));
    ASSERT_TRUE(session.run("command qoxuploadtocloud"));
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    EXPECT_EQ(codes(session.frames()), (std::vector<int>{8, 3, 104, 5})) << session.client().record();
    EXPECT_EQ(session.host().count({{"event", "command"}, {"name", "qoxlogincloud"}}), 1);
    // No language file here: the module's own string table answers.
    EXPECT_TRUE(session.hasPrinted("\n另一个命令正在运行，请等它结束后再试。"));
}

// The first link carries 8 and 2 and then breaks. The download registers again, hence the second
// 8, with the same client process, so the client is still started only once.
TEST(DraftlinkHost, AMalformedFrameBreaksTheLinkAndTheNextCommandLinksAgain)
{
    DraftlinkSession session;
    // Code 104 whose length digits are no digits; the client then takes the
    // plug-in back as a client that kept running would.
    session.installClient(std::string(kRegistered) + "await 2\nraw 68 00 61 62 63 64 65 66 67 68\nwait-closed\n"
                          + kRegistered + "await 4\nsend 1\n" + kLogoutAtUnload);
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.run("command qoxlogincloud"));
    ASSERT_TRUE(session.run("command qoxdownloadfromcloud"));
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    EXPECT_EQ(codes(session.frames()), (std::vector<int>{8, 2, 8, 4, 5})) << session.client().record();
    EXPECT_EQ(session.client().starts(), 1);
    // The broken command says so, once, with what broke.
    const std::string broken = "\n与客户端的连接已断开，命令未完成：";
    std::vector<std::string> said;
    for (const std::string& line : session.printed()) {
        // Matches only at the start of the line. What follows the fixed text is the reason, which
        // must not be empty but is otherwise left open.
        if (line.rfind(broken, 0) == 0)
            said.push_back(line.substr(broken.size()));
    }
    ASSERT_EQ(said.size(), 1u) << session.host().output.toStdString();
    EXPECT_FALSE(said[0].empty());
}

// The file cannot be parsed, so the installation folder cannot be found and no client starts. The
// user gets the file's name instead of the general start failure, and the file keeps its bytes.
TEST(DraftlinkHost, ADamagedRegistryFileIsNamedAndLeftAsItWas)
{
    DraftlinkSession session;
    session.installClient(std::string(kRegistered) + kLogoutAtUnload);
    // The session has already pointed the registry at its own folder, so this path lies there and
    // the damage stays within the test.
    const std::string file = kelto::win::RegistryStore().filePath(kelto::win::RegistryRoot::LocalMachine);
    const std::string damaged = "{\"SOFTWARE\": [broken";
    // Comes after installClient, which writes to the same registry and needs it readable.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.run("command qoxlogincloud"));
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    int named = 0;
    for (const QJsonObject& event : session.host().events) {
        const QString text = event.value("text").toString();
        if (event.value("event") == "notice" && text.contains(QString::fromStdString(file)) && text.contains("damaged"))
            ++named;
    }
    EXPECT_EQ(named, 2) << "at load and at the command: " << session.host().output.toStdString();
    EXPECT_EQ(session.host().count({{"event", "notice"}, {"text", "exError on CreateProcess()!"}}), 0);
    EXPECT_EQ(session.client().starts(), 0);
    EXPECT_EQ(kelto::testing::readFile(file), damaged);
}

// The map-sheet space is read from a drawing's base-information block once
// per drawing load: at the load when the window is visible, else (a drawing
// loaded during start-up) at the next upload. A drawing made current
// without a load is not read again.
TEST(DraftlinkHost, PaperDataIsReadOncePerDrawingLoad)
{
    DraftlinkSession session;
    const std::string upload = std::string("await 3\n") + kReadTitles + "\nsend 1\n";
    session.installClient(std::string(kRegistered) + upload + upload + upload + kLogoutAtUnload);
    // The window is still hidden here, so the two drawings opened next count as loaded during
    // start-up.
    ASSERT_TRUE(session.start());
    const std::string model = session.drawing("titled.dxf", "A.dwg");
    ASSERT_TRUE(session.run("open " + model));
    ASSERT_TRUE(session.run("open " + session.drawing("paper_space.dxf", "P.dwg")));
    ASSERT_TRUE(session.run("visible on"));
    // This upload does the reading put off at start-up, with P.dwg current, and finds its title
    // PS-400 in the paper space.
    ASSERT_TRUE(session.run("command qoxuploadtocloud"));
    // Making A.dwg current is no load, so the space read from P.dwg stays in force. The second
    // upload names A.dwg but finds no title attributes, because they are not in that space.
    ASSERT_TRUE(session.run("activate " + model));
    ASSERT_TRUE(session.run("command qoxuploadtocloud"));
    // The window is visible now, so this load reads the space at once. It is the one that
    // titled.dxf uses, so the third upload finds KP-100 in A.dwg.
    ASSERT_TRUE(session.run("open " + session.drawing("titled.dxf", "B.dwg")));
    ASSERT_TRUE(session.run("activate " + model));
    ASSERT_TRUE(session.run("command qoxuploadtocloud"));
    ASSERT_TRUE(session.finish()) << session.host().output.toStdString();

    const auto replies = repliesTo(session.frames(), 104);
    ASSERT_EQ(replies.size(), 3u) << session.client().record();
    EXPECT_NE(replies[0].find("\"MW_TITLE:图号\":\"PS-400\""), std::string::npos) << replies[0];
    EXPECT_NE(replies[1].find("\"CAD_fullpath\":\"" + model + "\""), std::string::npos) << replies[1];
    EXPECT_NE(replies[1].find("\"Property\":{}"), std::string::npos) << "still the paper space: " << replies[1];
    EXPECT_NE(replies[2].find("\"MW_TITLE:图号\":\"KP-100\""), std::string::npos) << replies[2];
}

} // namespace
