/*
 * Runs the acadhost program as a separate process with a module and a script of commands, then
 * checks the JSON events it writes. The fixture gives a test its own folder with two drawings and
 * builds the environment from which the test module takes its drawing, tag and text. A test
 * usually passes a script to runHost() or runWithModule() and asks the HostRun it gets back for
 * the exit code and for counts and positions of events; positions show the order in which things
 * happened. The table at the end feeds in bad modules, drawings and script lines and expects a
 * single error event.
 */
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "platform/win/RegistryStore.h"
#include "testing/HelperProcess.h"
#include "testing/HostRun.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>

using kelto::testing::EventFields;
using kelto::testing::HelperProcess;
using kelto::testing::HostRun;
using kelto::testing::TempDir;
using namespace kelto::drawkit::test;

namespace {

// The stand-in's drawings are the drawing kit's committed test drawings,
// under the ".dwg" names AutoCAD users give them.
constexpr char kModernDrawing[] = "title_blocks_r2018.dxf";
constexpr char kOldDrawing[] = "title_blocks_r2000_gbk.dxf";

class AcadHostTest : public ::testing::Test {
protected:
    AcadHostTest()
    {
        // The tests work on copies, so "tedit" can save over A.dwg without touching the committed
        // drawing. copy_file throws when the fixture is missing, and the test then fails before
        // its body runs.
        std::filesystem::copy_file(fixturePath(kModernDrawing), dir.file("A.dwg"));
        std::filesystem::copy_file(fixturePath(kOldDrawing), dir.file("B.dwg"));
    }

    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
    // The registry folder lies inside the test's own folder, so a test can fill it through a
    // RegistryStore on the same path before the host starts. The list is built anew for each run;
    // a change to extraEnvironment therefore has to be made before the run it is meant for.
    QStringList environment() const
    {
        return QStringList{QString::fromStdString("KELTO_REGISTRY_DIR=" + dir.file("registry")),
                           "KELTO_TEST_DRAWING=" + path("B.dwg"), QStringLiteral("KELTO_TEST_TAG=图号"),
                           QStringLiteral("KELTO_TEST_TEXT=EDITED")}
            + extraEnvironment;
    }
    // The script goes to the host as a file whose path comes last, after the options. Every call
    // uses the same file name, so a test that runs the host twice has only its latest script in
    // the folder.
    HostRun runHost(const QStringList& options, const QString& script,
                    const QString& program = QStringLiteral(KELTO_ACADHOST_PROGRAM))
    {
        const std::string scriptPath = dir.write("script.txt", script.toStdString());
        return HostRun::of(program, options + QStringList{QString::fromStdString(scriptPath)}, environment());
    }
    HostRun runWithModule(const QString& script) { return runHost({"--module", KELTO_TEST_MODULE}, script); }
    // The staged host finds what a program finds in an installation, the DWG reader among it.
    static QString stagedHost()
    {
        return QString::fromStdString(kelto::testing::stageDir()) + "/common/platform/bin/acadhost";
    }
    // What the module printed, in order.
    static QStringList printed(const HostRun& run)
    {
        QStringList lines;
        for (const QJsonObject& event : run.events) {
            if (event.value("event") == "print")
                lines << event.value("text").toString();
        }
        return lines;
    }
    // Gives the position among all events, not among the printed lines alone, so that it can be
    // compared with the positions that run.indexOf() returns for calls and messages.
    static int printedAt(const HostRun& run, const QString& text, int from = -1)
    {
        return run.indexOf({{"event", "print"}, {"text", text}}, from);
    }

    TempDir dir;
    QStringList extraEnvironment;
};

} // namespace

TEST_F(AcadHostTest, CommandsRunByEitherNameUntilTheirGroupIsRemoved)
{
    // The module registers "tprint", "_tprint" and "tspare"; the different case here checks that
    // both the local and the global name are found without regard to case.
    const HostRun run = runWithModule("command tprint\ncommand _TPRINT\ncommand TSpare\ncommand tremove\n"
                                      "command tspare\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const int init = run.indexOf({{"event", "message"}, {"message", "init"}, {"result", 0}});
    ASSERT_GE(init, 0) << run.output.toStdString();
    // The module makes these two calls while it handles Init. The message event carries the result
    // of that handling, so it has to come after them.
    EXPECT_LT(run.indexOf({{"call", "unlockApplication"}, {"result", "ok"}}), init);
    EXPECT_LT(run.indexOf({{"call", "registerAppMdiAware"}, {"result", "ok"}}), init);
    // The one duplicate is the last line of addCommands(), which registers "_tprint" a second time
    // in the same group.
    EXPECT_EQ(run.count({{"call", "addCommand"}, {"result", "duplicate key"}}), 1);
    EXPECT_EQ(printed(run).count("hello from the test module"), 2);
    // The first removal of this group comes from "tremove". The module asks for it once more when
    // it unloads, so the position of the first one is what counts.
    const int removed = run.indexOf({{"call", "removeGroup"}, {"args", QJsonArray{"KELTOSPARE"}}, {"result", "ok"}});
    ASSERT_GE(removed, 0);
    EXPECT_LT(printedAt(run, "spare command"), removed);
    // An unknown command is printed and not reported as an error, which is why the exit code is
    // still 0.
    EXPECT_GT(printedAt(run, "Unknown command \"tspare\".", removed), removed);
    EXPECT_GE(run.indexOf({{"event", "unload"}, {"result", "ok"}}), 0);
    EXPECT_EQ(run.count({{"event", "fault"}}), 0);
}

TEST_F(AcadHostTest, ContextMenuItemsAndSentStringsRunAsCommandInput)
{
    // Item 101 sends "_tprint" and item 102 sends "_readbom", a name no command is registered
    // under. Below, "at" moves forward through the transcript, each search starting from the last
    // match, so the chain checks the order as well as the presence of the events.
    const HostRun run = runWithModule("new\nmenu 101\nmenu 102\ncommand tsend\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.count({{"call", "addDefault"}, {"popup", "Test commands"},
                         {"items", QJsonArray{"101 Print", "102 Read detail"}}, {"result", "ok"}}), 1);
    int at = run.indexOf({{"event", "menu"}, {"id", 101}, {"name", "Test menu"}});
    ASSERT_GE(at, 0) << run.output.toStdString();
    at = run.indexOf({{"call", "sendStringToExecute"},
                      {"args", QJsonArray{"Drawing1.dwg", "_tprint\n", false, false, true}}}, at);
    ASSERT_GE(at, 0);
    at = run.indexOf({{"event", "input"}, {"document", "Drawing1.dwg"}, {"text", "_tprint\n"}}, at);
    ASSERT_GE(at, 0);
    at = printedAt(run, "hello from the test module", at);
    ASSERT_GE(at, 0);
    at = run.indexOf({{"event", "input"}, {"text", "_readbom\n"}}, at);
    EXPECT_EQ(printedAt(run, "Unknown command \"_readbom\".", at), at + 1);
    at = printedAt(run, "send: ok", at);
    ASSERT_GE(at, 0);
    // Sending only queues the text. "send: ok" is printed while "tsend" is still running, and two
    // other events lie between it and the greeting of the command that was sent.
    EXPECT_EQ(printedAt(run, "hello from the test module", at), at + 3) << "after the command, not inside it";
    EXPECT_GE(run.indexOf({{"call", "removeDefault"}, {"args", QJsonArray{"Test menu"}}, {"result", "ok"}}), 0);
}

TEST_F(AcadHostTest, EveryModuleHearsOfEveryLoadedDrawingWithTheWindowAsItIs)
{
    // The window is hidden at first, so A.dwg arrives with visible 0. After "visible on" both
    // B.dwg and the new drawing arrive with 1, and "visible off" loads nothing, so there is no
    // fourth message.
    const HostRun run = runWithModule("open " + path("A.dwg") + "\nvisible on\nopen " + path("B.dwg")
                                      + "\nnew\nvisible off\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(printed(run).filter("load-drawing"),
              QStringList({"load-drawing " + path("A.dwg") + " visible 0",
                           "load-drawing " + path("B.dwg") + " visible 1", "load-drawing Drawing1.dwg visible 1"}));
    EXPECT_EQ(run.count({{"event", "message"}, {"message", "load-drawing"}}), 3);
}

TEST_F(AcadHostTest, OpensABinaryDwgDrawing)
{
    // This file is a DWG by content and not just by name, unlike A.dwg and B.dwg, so it takes the
    // staged host, which finds the DWG reader.
    std::filesystem::copy_file(dwgFixturePath("sample_2018.dwg"), dir.file("whole.dwg"));
    const HostRun run = runHost({"--module", KELTO_TEST_MODULE}, "open " + path("whole.dwg") + "\nquit\n", stagedHost());
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(printed(run).filter("load-drawing"), QStringList({"load-drawing " + path("whole.dwg") + " visible 0"}));
}

TEST_F(AcadHostTest, ReadsOfAFileAreCountedAndAnOpenDrawingIsNotRead)
{
    // The host numbers the reads of B.dwg: the first "tread" is 1, "open" is 2 and the second
    // "tread" is 3. "tappopen" then asks for the same drawing, which is open by now, and is
    // refused without a fourth read.
    const HostRun run = runWithModule("command tread\nopen " + path("B.dwg") + "\ncommand tread\ncommand tappopen\n"
                                      "quit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "read"}, {"path", path("B.dwg")}, {"for", "side"}, {"share", "deny-none"},
                         {"count", 1}, {"result", "ok"}}), 1);
    EXPECT_EQ(run.count({{"event", "read"}, {"path", path("B.dwg")}, {"for", "document"}, {"count", 2}}), 1);
    EXPECT_EQ(run.count({{"event", "read"}, {"path", path("B.dwg")}, {"count", 3}}), 1);
    EXPECT_EQ(run.count({{"event", "read"}}), 3) << "opening an open drawing again reads nothing";
    EXPECT_EQ(run.count({{"call", "appContextOpenDocument"}, {"result", "bad drawing file"}}), 1);
    EXPECT_EQ(printed(run).count("side read: ok"), 2);
}

TEST_F(AcadHostTest, SavingOverTheReadFileKeepsTheOldBytesAsBackupAndChangesOnlyTheEditedAttribute)
{
    // The bytes have to be taken before the run, because the save replaces A.dwg and only A.bak
    // can match them afterwards.
    const std::string original = readBytes(dir.file("A.dwg"));
    const HostRun run = runWithModule("open " + path("A.dwg") + "\ncommand tedit\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The save goes to the name the drawing was opened from. AC1032 is the version mark of the
    // AutoCAD 2018 drawing format, which the module asks for with kDrawingFormat2018.
    EXPECT_EQ(run.count({{"event", "save"}, {"path", path("A.dwg")}, {"backup", path("A.bak")}, {"format", 33},
                         {"fileVersion", "AC1032"}, {"result", "ok"}}), 1) << run.output.toStdString();
    EXPECT_EQ(printed(run).filter("set: "), QStringList{"set: ok"});
    EXPECT_EQ(readBytes(dir.file("A.bak")), original);
    const std::string compared = ezdxfCheck({"compare", dir.file("A.bak"), dir.file("A.dwg")});
    const std::vector<std::string> differences = linesOf(compared);
    // The backup holds the drawing before the edit, so the comparison lists all that the save
    // changed. A second line would mean that writing the file altered something besides the edited
    // attribute.
    ASSERT_EQ(differences.size(), 1u) << compared;
    EXPECT_NE(differences[0].find("changed ATTRIB"), std::string::npos) << differences[0];
    EXPECT_NE(differences[0].find("text: 'KP-100-001' -> 'EDITED'"), std::string::npos) << differences[0];
}

TEST_F(AcadHostTest, ADrawingOpenedInTheApplicationContextIsOpenWhenTheCallReturns)
{
    const HostRun run = runWithModule("new\ncommand tappopen\ndocs\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Each search starts from the event before it: the call into the application context, the
    // load-drawing message, the result of the open call, and last the line the module prints after
    // looking through the open documents. That line comes from the same command, so the drawing
    // was open before the command went on.
    const int context = run.indexOf({{"call", "executeInApplicationContext"}, {"result", "ok"}});
    ASSERT_GE(context, 0) << run.output.toStdString();
    const int loaded = run.indexOf({{"event", "message"}, {"message", "load-drawing"}, {"document", path("B.dwg")}},
                                   context);
    const int opened = run.indexOf({{"call", "appContextOpenDocument"}, {"args", QJsonArray{path("B.dwg")}},
                                    {"result", "ok"}}, loaded);
    ASSERT_GE(loaded, 0);
    ASSERT_GE(opened, 0);
    EXPECT_LT(opened, printedAt(run, "open afterwards", opened));
    // Opening B.dwg also makes it the current and the active document in place of Drawing1.dwg.
    EXPECT_EQ(run.count({{"event", "docs"}, {"documents", QJsonArray{"Drawing1.dwg", path("B.dwg")}},
                         {"current", path("B.dwg")}, {"active", path("B.dwg")}}), 1);
}

TEST_F(AcadHostTest, ClosingADocumentTellsTheReactorsFirst)
{
    // A.dwg is opened by its full path but closed by its bare file name; the events below still
    // show the full path.
    const HostRun run = runWithModule("open " + path("A.dwg") + "\nnew\ncommand tswitch\nclose A.dwg\ndocs\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(printed(run).filter("current "), QStringList({"current " + path("A.dwg"), "current Drawing1.dwg"}));
    // "tswitch" makes both documents current in turn and then goes back to the one it began with.
    // That was Drawing1.dwg, the latest one made, so it is set twice.
    EXPECT_EQ(run.count({{"call", "setCurDocument"}, {"args", QJsonArray{"Drawing1.dwg", "write", false}}}), 2);
    const int destroying = printedAt(run, "destroying " + path("A.dwg"));
    ASSERT_GE(destroying, 0) << run.output.toStdString();
    // The reactor's line has to stand directly before the close event, which shows that the
    // reactor was told while the document still existed.
    EXPECT_EQ(run.indexOf({{"event", "document"}, {"action", "close"}, {"name", path("A.dwg")}}), destroying + 1);
    EXPECT_EQ(run.count({{"event", "docs"}, {"documents", QJsonArray{"Drawing1.dwg"}}, {"current", "Drawing1.dwg"}}),
              1);
}

TEST_F(AcadHostTest, ObjectsAreReadThroughTheirClasses)
{
    // The commands share one run and one open drawing. An object that one of them left open would
    // make a later one fail: "tnarrow" opens for writing an attribute that "ttitle" and "tmisuse"
    // have opened for reading.
    const HostRun run = runWithModule("open " + path("A.dwg") + "\ncommand tclasses\ncommand tlayouts\n"
                                      "command tdefs\ncommand ttitle\ncommand tmisuse\ncommand tnarrow\n"
                                      "command tlinker\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = printed(run);
    // Model space in drawing order: the frame, the title block and three
    // rows, then one entity of every kind the drawing holds.
    EXPECT_EQ(lines.filter(QRegularExpression("^class ")),
              QStringList({"class AcDbBlockReference", "class AcDbBlockReference", "class AcDbBlockReference",
                           "class AcDbBlockReference", "class AcDbBlockReference", "class AcDbLine", "class AcDbArc",
                           "class AcDbCircle", "class AcDbEllipse", "class AcDbPolyline", "class AcDb2dPolyline",
                           "class AcDbText", "class AcDbMText", "class AcDbTrace", "class AcDbHatch",
                           "class AcDbPoint", "class AcDbLeader", "class AcDbRasterImage",
                           "class AcDbRotatedDimension", "class AcDbCircle", "class AcDbMText"}));
    // Model space and two paper layouts, their layouts' handles 1A, 1E, A9.
    EXPECT_EQ(lines.filter(QRegularExpression("^layout ")),
              QStringList({"layout *Model_Space 26 0", "layout *Paper_Space 30 0", "layout *Paper_Space0 169 0"}));
    EXPECT_EQ(lines.filter(QRegularExpression("^definition ")),
              QStringList({"definition PAPER_STYLE=1", "definition FRAME_BLOCK_NAME=A3",
                           "definition MAPSHEET_SPACE=*Model_Space",
                           "definition TITLE_BLOCK_START_POSITION=x:240,y:0,z:0,w:180,h:56",
                           "definition 设计[*]=x:10,y:40,z:0,w:20,h:8"}));
    EXPECT_TRUE(lines.contains("title at 240.0000 0.0000 scale 1.0000"));
    EXPECT_TRUE(lines.contains("title origin 0.0000 0.0000"));
    EXPECT_EQ(lines.filter(QRegularExpression("^attribute ")).size(), 5);
    EXPECT_EQ(lines.filter(QRegularExpression("^(as attribute|null id|again|for write|change read|lookup|app open)")),
              QStringList({"as attribute: not that kind of class", "null id: null object id",
                           "again: was opened for write", "for write: was opened for read",
                           "change read: not open for write", "lookup: key not found",
                           "app open outside: not applicable"}));
    // Changing text through an object opened for reading returns a status to the module and is
    // recorded as a fault as well.
    EXPECT_EQ(run.count({{"event", "fault"}, {"call", "Attribute::setTextString"}}), 1);
    EXPECT_TRUE(lines.contains("narrow: ok")) << run.output.toStdString();
    // The width factor goes from 0.63 to 0.63 / 2 = 0.315. The 1 is the module's own comparison of
    // the extents before and after.
    EXPECT_TRUE(lines.contains("width 0.3150 half as wide 1 variable"));
    // The second unload answers 0 because the first one has already taken the module out.
    EXPECT_EQ(lines.filter(QRegularExpression("^(load|loaded|unload|unload again) [01]$")),
              QStringList({"load 1", "loaded 1", "unload 1", "unload again 0"}));
}

TEST_F(AcadHostTest, AttributeExtentsComeFromTheFontsAndAreTheSameEachRun)
{
    const QString script = "open " + path("A.dwg") + "\ncommand ttitle\nquit\n";
    // Two separate runs on the same drawing have to agree in all attribute lines, to the fourth
    // decimal that the module prints.
    const QStringList first = printed(runWithModule(script)).filter(QRegularExpression("^attribute "));
    const QStringList second = printed(runWithModule(script)).filter(QRegularExpression("^attribute "));
    EXPECT_EQ(first, second);
    // The drawing number: at (100, 10) in the block placed at (240, 0), 3.5
    // high, in a 60 units wide cell, narrowed to 0.63.
    ASSERT_EQ(first.size(), 5);
    // Split at the spaces, the line has 13 parts. Parts 8 to 12 are the word "extents", then left,
    // bottom, right and top.
    const QStringList number = first[0].split(' ');
    ASSERT_EQ(number.size(), 13) << first[0].toStdString();
    EXPECT_EQ(number.mid(0, 8), QStringList({"attribute", "图号=KP-100-001", "height", "3.5000", "field", "60",
                                             "width", "0.6300"}));
    // The left edge is 240 + 100 = 340 and the lower edge 0 + 10 = 10, so the extents are in
    // drawing coordinates and not in those of the block. The top follows from the text height: 10
    // + 3.5 = 13.5.
    EXPECT_EQ(number.mid(8, 3), QStringList({"extents", "340.0000", "10.0000"}));
    EXPECT_EQ(number[12], "13.5000");
    // The right edge depends on the font, so it is only held between two bounds. Ten characters at
    // 3.5 * 0.63 = 2.205 units make 22.05; 0.4 and 1.2 times that put the edge between 348.82 and
    // 366.46.
    const double right = number[11].toDouble();
    EXPECT_GT(right, 340.0 + 10 * 3.5 * 0.63 * 0.4) << "ten characters of some width";
    EXPECT_LT(right, 340.0 + 10 * 3.5 * 0.63 * 1.2);
}

TEST_F(AcadHostTest, ModulesRegisteredForStartUpAreLoadedWithoutOne)
{
    // This is the folder that environment() names in KELTO_REGISTRY_DIR, so what is written here
    // is what the host finds when it starts.
    kelto::win::RegistryStore store(dir.file("registry"));
    const std::string applications = "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804\\Applications\\";
    using kelto::win::RegistryRoot;
    // The entry with LOADCTRLS 2 is to be loaded at start, the one with 12 is not. The second
    // names a module file that does not exist, so an attempt to load it could not succeed.
    ASSERT_EQ(store.setValue(RegistryRoot::LocalMachine, applications + "KELTO_ARX", "LOADCTRLS", std::uint32_t{2}),
              kelto::win::RegistryStatus::Ok);
    store.setValue(RegistryRoot::LocalMachine, applications + "KELTO_ARX", "LOADER", std::string(KELTO_TEST_MODULE));
    store.setValue(RegistryRoot::LocalMachine, applications + "ON_DEMAND", "LOADCTRLS", std::uint32_t{12});
    store.setValue(RegistryRoot::LocalMachine, applications + "ON_DEMAND", "LOADER", path("missing.arx").toStdString());
    const HostRun run = runHost({}, "command tprint\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Counting load events whatever their result shows that ON_DEMAND was not even tried.
    EXPECT_EQ(run.count({{"event", "load"}}), 1);
    EXPECT_EQ(run.count({{"event", "load"}, {"module", KELTO_TEST_MODULE}, {"result", "ok"}}), 1);
    EXPECT_EQ(printed(run).count("hello from the test module"), 1);
}

TEST_F(AcadHostTest, LinesOnStandardInputAreAcknowledgedOnceRunWithPumpedWorkAndAnsweredNotices)
{
    HelperProcess host;
    // With "-" in place of a script path the host takes its lines from standard input, so the test
    // can look at the output between one line and the next.
    ASSERT_TRUE(host.start(KELTO_ACADHOST_PROGRAM, {"--module", KELTO_TEST_MODULE, "-"}, environment()));
    ASSERT_TRUE(host.writeInput("on-pump tprint\n"));
    ASSERT_TRUE(host.waitForOutput("{\"event\":\"ack\",\"line\":1,\"ok\":true}"));
    EXPECT_FALSE(host.output().contains("hello from the test module")) << "nothing pumped yet";
    ASSERT_TRUE(host.writeInput("command tpump\nanswer no\ncommand tnotice\ncommand tnotice\n"));
    ASSERT_TRUE(host.waitForOutput("{\"event\":\"ack\",\"line\":5,\"ok\":true}"));
    // No "quit" is sent: the end of the input ends the host, and the exit code is still 0.
    host.closeInput();
    ASSERT_TRUE(host.waitForExit());
    EXPECT_EQ(host.exitCode(), 0) << host.output().toStdString();
    // Put together by hand from the collected output, so that the searches used for the other runs
    // work here too.
    const HostRun run{0, false, host.output(), HostRun::eventsOf(host.output())};
    // The waiting command runs inside the module's call to pump(), so its greeting stands between
    // the lines "tpump" prints before and after that call.
    int at = printedAt(run, "before pump");
    at = run.indexOf({{"event", "pump"}, {"work", 1}}, at);
    at = printedAt(run, "hello from the test module", at);
    ASSERT_GE(at, 0) << run.output.toStdString();
    EXPECT_EQ(printedAt(run, "after pump", at), at + 1);
    // "answer no" serves one notice only. The second notice finds no answer waiting and gets yes,
    // the first button of a yes-no box.
    at = run.indexOf({{"event", "notice"}, {"text", "Go on?"}, {"caption", "Test"}, {"buttons", "yes-no"},
                      {"icon", "question"}, {"answer", "no"}}, at);
    at = run.indexOf({{"event", "notice"}, {"answer", "yes"}}, at);
    ASSERT_GE(at, 0) << "the first button when the script gives no answer";
    EXPECT_EQ(printed(run).filter("answer "), QStringList({"answer no", "answer yes"}));
}

TEST_F(AcadHostTest, WhatAModuleLeavesBehindIsTakenBackAndItsFaultsStayInside)
{
    // Any value that is not empty makes the module skip its own unload().
    extraEnvironment << "KELTO_TEST_LEAVE_BEHIND=1";
    const HostRun run = runWithModule("command tthrow\ncommand tprint\nunload\ncommand tprint\nmenu 101\nquit\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1) << "the menu is gone";
    // The exception thrown by "tthrow" ends as a fault in the transcript, and the "tprint" after
    // it still runs.
    EXPECT_EQ(run.count({{"event", "fault"}, {"call", "command _tthrow"}, {"reason", "the test module gave up"}}), 1);
    EXPECT_EQ(printed(run).count("hello from the test module"), 1);
    // One fault for each registration that the module's unload() would have removed: two command
    // groups, one menu and one reactor.
    EXPECT_EQ(run.count({{"event", "fault"}, {"call", "unload"}}), 4) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "fault"}, {"reason", "left the command group KELTOTEST registered"}}), 1);
    // After the unload a command that is gone is merely printed as unknown, while a menu item that
    // is gone is an error, and the error is what makes the exit code 1.
    EXPECT_TRUE(printed(run).contains("Unknown command \"tprint\"."));
    EXPECT_EQ(run.count({{"event", "error"}, {"command", "menu 101"}}), 1);
}

TEST_F(AcadHostTest, TheStagedHostLoadsAModule)
{
    const QString staged = stagedHost();
    // Checked first, so that a host missing from the stage is told apart from one that starts and
    // fails.
    ASSERT_TRUE(QFileInfo::exists(staged)) << staged.toStdString();
    const HostRun run = runHost({"--module", KELTO_TEST_MODULE}, "command tprint\nquit\n", staged);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(printed(run).count("hello from the test module"), 1);
}

namespace acadhost_rows {

using kelto::testing::operator<<;

struct Row {
    std::string name;
    QString module;   // the module on the command line
    QString script;   // $DIR is the test's folder
    QString message;  // what the error says
    // "refuse" makes the test module decline to attach and "cut" writes the shortened drawings.
    // Left out, the row needs no preparation.
    std::string setUp = {};
};

// The script is empty where loading the module is already what fails. Each message is a part of
// the expected error text and not the whole of it. The 99 is what the module of the other version
// returns from keltoAcadApiVersion().
const std::vector<Row> kRows = {
    {"MissingModule", "$DIR/Draftlink2018.arx", "", "does not load"},
    {"ModuleWithoutEntryFunction", KELTO_NO_ENTRY_MODULE, "", "has no entry function keltoAcadEntry"},
    {"ModuleOfAnotherInterfaceVersion", KELTO_OTHER_VERSION_MODULE, "",
     "was built for interface version 99; this host offers version 1"},
    {"ModuleThatRefusesToAttach", KELTO_TEST_MODULE, "", "refused to attach", "refuse"},
    {"DamagedBinaryDwgDrawing", KELTO_TEST_MODULE, "open $DIR/cut.dwg\n", "LibreDWG could not read the drawing", "cut"},
    {"DamagedDxfDrawing", KELTO_TEST_MODULE, "open $DIR/cut.dxf\n", "line", "cut"},
    {"MissingDrawing", KELTO_TEST_MODULE, "open $DIR/none.dwg\n", "there is no drawing file"},
    {"DrawingOpenTwice", KELTO_TEST_MODULE, "open $DIR/A.dwg\nopen $DIR/A.dwg\n", "is open already"},
    {"UnknownScriptCommand", KELTO_TEST_MODULE, "fly away\n", "unknown command \"fly\""},
    {"VisibleWithoutOnOrOff", KELTO_TEST_MODULE, "visible maybe\n", "needs on or off"},
    {"MenuItemThatIsNoNumber", KELTO_TEST_MODULE, "menu first\n", "needs a menu item id"},
    {"AnswerThatIsNoButton", KELTO_TEST_MODULE, "answer perhaps\n", "ok, cancel, yes, no or retry"},
    {"ClosingWithNothingOpen", KELTO_TEST_MODULE, "close\n", "no document is open"},
};

class AcadHostBadInputTest : public AcadHostTest, public ::testing::WithParamInterface<Row> {};

TEST_P(AcadHostBadInputTest, GivesAClearTranscriptErrorAndNoCrash)
{
    const Row& row = GetParam();
    if (row.setUp == "refuse")
        extraEnvironment << "KELTO_TEST_REFUSE_ATTACH=1";
    if (row.setUp == "cut") {
        // Both files keep their first 3000 bytes and lose the rest. A.dwg holds DXF text despite
        // its name, so its beginning serves as the damaged DXF drawing.
        dir.write("cut.dwg", readBytes(dwgFixturePath("example_2000.dwg")).substr(0, 3000));
        dir.write("cut.dxf", readBytes(dir.file("A.dwg")).substr(0, 3000));
    }
    QString module = row.module;
    module.replace("$DIR", path(""));
    QString script = row.script + "command tprint\nquit\n";
    // Here the slash after $DIR is replaced too, so "$DIR/cut.dwg" names the file written above
    // only because path("") ends in a slash. In the module path the slash is kept.
    script.replace("$DIR/", path(""));
    // The row with the damaged DWG expects the message of the DWG reader, which the staged host
    // finds.
    const HostRun run = runHost({"--module", module}, script, stagedHost());
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    const int error = run.indexOf({{"event", "error"}});
    ASSERT_GE(error, 0) << run.output.toStdString();
    EXPECT_TRUE(run.events[static_cast<size_t>(error)].value("message").toString().contains(row.message))
        << run.output.toStdString();
    // "tprint" and "quit" follow the failing line in the script and must not add a second error,
    // even where no module was loaded to offer "tprint".
    EXPECT_EQ(run.count({{"event", "error"}}), 1) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, AcadHostBadInputTest, ::testing::ValuesIn(kRows), kelto::testing::CaseName());

} // namespace acadhost_rows
