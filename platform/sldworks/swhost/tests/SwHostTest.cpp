/*
 * Runs the swhost program as a separate process with a test add-in and a script, then checks its
 * exit code and the JSON events it wrote. The fixture gives each test its own directory with
 * copies of the model files and its own registry, so tests can register modules and save models
 * without affecting each other. Where order matters, each search in the transcript starts from the
 * previous match; elsewhere the events are counted. The table at the end covers scripts that must
 * fail with a given message.
 */
#include "platform/sldworks/DocumentType.h"
#include "platform/win/RegistryStore.h"
#include "testing/HelperProcess.h"
#include "testing/HostRun.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

using kelto::testing::HelperProcess;
using kelto::testing::HostRun;
using kelto::testing::TempDir;
using namespace kelto::win;

namespace {

// Must be the class id the test add-in registers itself under: the first test reads its
// InprocServer32 value after regsvr32 has run.
const QString kAddinClass = QStringLiteral("{5E1D3A77-0B8C-4F2E-9A41-7C3D2B1E6F90}");

// Builds the array expected under "args". Arrays compare element by element, so the order and
// number of a call's arguments are checked as well.
QJsonArray arguments(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

class SwHostTest : public ::testing::Test {
protected:
    SwHostTest()
    {
        // Made first, because copy_file does not create the directory it copies into.
        std::filesystem::create_directories(dir.file("models"));
        // Copies are needed because a test saves into housing.sldasm. The fixtures directory must
        // hold plain files only, as copy_file fails on a subdirectory.
        for (const auto& entry : std::filesystem::directory_iterator(KELTO_SLDWORKS_FIXTURES))
            std::filesystem::copy_file(entry.path(), dir.file("models/" + entry.path().filename().string()));
    }

    QString model(const std::string& name) const { return QString::fromStdString(dir.file("models/" + name)); }
    // regsvr32 and swhost get the same registry directory, so what one registers the other finds.
    // The target is the file the test add-in's InsertTarget and OpenTarget methods work on; by
    // default it is set but empty.
    QStringList environment(const QString& target = {}) const
    {
        return {QString::fromStdString("KELTO_REGISTRY_DIR=" + dir.file("registry")),
                QStringLiteral("KELTO_TEST_ADDIN_TARGET=") + target};
    }
    // Both options are given together, since swhost refuses one without the other.
    QStringList withAddin() const { return {"--addin", KELTO_TEST_ADDIN, "--class", kAddinClass}; }

    // The script's path goes last, after the options. Each call uses the same file name, so a test
    // that runs the host twice has only the later script on disk.
    HostRun runHost(const QStringList& options, const QString& script, const QString& target = {})
    {
        const std::string scriptPath = dir.write("script.txt", script.toStdString());
        return HostRun::of(KELTO_SWHOST_PROGRAM, options + QStringList{QString::fromStdString(scriptPath)},
                           environment(target));
    }

    // The checks are EXPECT, not ASSERT, because a fatal assertion cannot be used in a function
    // that returns a value.
    int runRegsvr32(const QStringList& arguments)
    {
        HelperProcess program;
        EXPECT_TRUE(program.start(KELTO_REGSVR32_PROGRAM, arguments, environment()));
        EXPECT_TRUE(program.waitForExit());
        return program.exitCode();
    }

    TempDir dir;
};

} // namespace

// Takes the whole path of a registered add-in: regsvr32 writes the keys, a load without --addin
// finds them, the commands appear and run, the unload removes them, and after unregistering the
// same load finds nothing.
TEST_F(SwHostTest, AnAddinRegisteredWithRegsvr32IsLoadedThroughTheStoreAndBuildsItsCommands)
{
    ASSERT_EQ(runRegsvr32({"/s", KELTO_TEST_ADDIN}), 0);
    RegistryStore store(dir.file("registry"));
    RegistryData module;
    ASSERT_EQ(store.readValue(RegistryRoot::ClassesRoot, "CLSID\\" + kAddinClass.toStdString() + "\\InprocServer32",
                              "", module), RegistryStatus::Ok);
    EXPECT_EQ(std::get<std::string>(module), KELTO_TEST_ADDIN);

    // No options are passed, so load has neither a class id nor a command-line add-in and must go
    // through the registry.
    const HostRun run = runHost({}, "load\nmenu Revision\nbutton 0\nstatus StatusAlways\nstatus StatusWhenModel\n"
                                    "unload\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const int connect = run.indexOf({{"event", "connect"}, {"class", kAddinClass}, {"result", "ok"},
                                      {"connected", true}});
    ASSERT_GE(connect, 0) << run.output.toStdString();
    // The 1 is the cookie: the host counts from 1 and this is the first add-in it connects.
    EXPECT_EQ(run.count({{"call", "SetAddinCallbackInfo"}, {"args", arguments({KELTO_TEST_ADDIN, 1})}}), 1);
    int at = -1;  // the connect event follows what the add-in did while connecting
    // The add-in adds its menu once for each type from 0 to 3, which is why four RemoveMenu calls
    // are expected after the unload.
    for (int type = 0; type <= 3; ++type) {
        at = run.indexOf({{"call", "AddMenu"}, {"args", arguments({type, "Test&Menu", 5})}}, at);
        ASSERT_GE(at, 0) << "menu of type " << type;
        at = run.indexOf({{"call", "AddMenuItem3"}, {"args", arguments({type, 1, "Revision@Test&Menu", -1,
                                                                          "ShowRevision", "", "Shows the revision",
                                                                          ""})}}, at);
        ASSERT_GE(at, 0) << "menu item of type " << type;
    }
    // The value 1 is the toolbar's id, which the add-in must pass back when it adds buttons and
    // when it removes the toolbar.
    at = run.indexOf({{"call", "AddToolbar4"}, {"args", arguments({1, "Test tools", "small.bmp", "large.bmp", -1, 15})},
                       {"value", 1}}, at);
    ASSERT_GE(at, 0);
    at = run.indexOf({{"call", "AddToolbarCommand2"}, {"args", arguments({1, 1, 2, "WriteProperty",
                                                                            "StatusWhenModel", "Test", "Write"})},
                       {"value", true}}, at);
    ASSERT_GE(at, 0);

    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "revision 26.0.0"}, {"caption", "Test AddIn"},
                            {"icon", "information"}, {"languageId", 2052}}), 2)
        << "the menu item and button 0";
    EXPECT_EQ(run.count({{"event", "result"}, {"method", "StatusAlways"}, {"status", 1}}), 1);
    // The status is 0 because no document is open in this script.
    EXPECT_EQ(run.count({{"event", "result"}, {"method", "StatusWhenModel"}, {"status", 0}}), 1);
    // With canUnload true, the module reported that nothing of it was in use once the host had
    // released the add-in object.
    const int disconnect = run.indexOf({{"event", "disconnect"}, {"disconnected", true}, {"canUnload", true}});
    ASSERT_GE(disconnect, 0);
    EXPECT_EQ(run.count({{"call", "RemoveMenu"}, {"value", true}}), 4);
    EXPECT_GE(run.indexOf({{"call", "RemoveToolbar2"}, {"args", arguments({1, 1})}, {"value", true}}), 0);
    // One acknowledgement for each of the six script lines.
    EXPECT_EQ(run.count({{"event", "ack"}, {"ok", true}}), 6);

    ASSERT_EQ(runRegsvr32({"/u", "/s", KELTO_TEST_ADDIN}), 0);
    // The registry now lists no add-in, so load fails and the exit code becomes 1.
    const HostRun unregistered = runHost({}, "load\n");
    EXPECT_EQ(unregistered.exitCode, 1);
    EXPECT_EQ(unregistered.count({{"event", "error"}, {"message", "no add-in is registered"}}), 1);
}

TEST_F(SwHostTest, TheNextConnectCanBeRefusedTheApplication)
{
    const HostRun run = runHost(withAddin(), "deny-app\nload\nmenu Revision\nunload\nload\nmenu Revision\nquit\n");
    ASSERT_FALSE(run.crashed);
    const int refused = run.indexOf({{"event", "notice"}, {"text", "the application interface was refused"}});
    ASSERT_GE(refused, 0) << run.output.toStdString();
    EXPECT_GE(run.indexOf({{"event", "connect"}, {"cookie", 1}, {"result", "ok"}, {"connected", true}}, refused - 2), 0);
    // Four is one full set, one menu for each type; a set from the refused connect as well would
    // make eight.
    EXPECT_EQ(run.count({{"call", "AddMenu"}}), 4) << "menus only from the second connect";
    EXPECT_EQ(run.count({{"event", "error"}, {"line", 3}}), 1) << "no menu while refused";
    EXPECT_EQ(run.count({{"event", "disconnect"}, {"cookie", 1}, {"disconnected", true}}), 1);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "revision 26.0.0"}}), 1);
    EXPECT_EQ(run.exitCode, 1);
}

// Follows an assembly through reading, inserting a part, saving, a forced save failure and
// closing. The order of the script matters: the part is inserted before the first WriteProperty,
// so that save contains it, and fail-save comes between the two WriteProperty calls.
TEST_F(SwHostTest, ModelsAreReadOpenedInsertedAndSaved)
{
    const QString housing = model("housing.sldasm");
    const QString plate = model("plate.sldprt");
    // Two closes are needed before the last status: OpenTarget6 leaves the plate open beside the
    // assembly.
    const HostRun run = runHost(withAddin(), "load\nopen " + housing + "\nstatus StatusWhenModel\nmenu Read\n"
                                "call InsertTarget\ncall WriteProperty\nfail-save " + housing + "\ncall WriteProperty\n"
                                "revision 21.0\ncall ShowRevision\ncall OpenTarget6\nclose\nclose\n"
                                "status StatusWhenModel\nquit\n",
                                plate);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_GE(run.indexOf({{"event", "open"}, {"path", housing}, {"type", "assembly"}}), 0);
    EXPECT_EQ(run.count({{"event", "result"}, {"method", "StatusWhenModel"}, {"status", 1}}), 1);

    // The whole report must match. The suppressed plate-1 and the lightweight cover-1 have an
    // empty configuration and no model. The nested frame-1/plate-1 is listed among the components
    // but not among the features, which name only the assembly's direct components.
    const QString expected = "type=2 configurations=1 active=Default [] count=1 Code=HS-1 Code->HS-1 [Default] count=1 "
                             "Description=Housing Description->Housing"
                             " component bracket-1 config=Long model; component bracket-2 config=Default model;"
                             " component frame-1 config=Default model; component frame-1/plate-1 config=Default model;"
                             " component plate-1 config= suppressed nomodel;"
                             " component cover-1 config= lightweight hidden nomodel;"
                             " features=OriginProfileFeature:Origin,Reference:bracket-1,Reference:bracket-2,"
                             "Reference:frame-1,Reference:plate-1,Reference:cover-1";
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", expected}}), 1) << run.output.toStdString();

    // Inserting: opened in its own window, added, the assembly active again,
    // the part's window closed and its reference feature selected.
    int at = run.indexOf({{"call", "OpenDoc6"}, {"args", arguments({plate, 1, 1, ""})}, {"result", "ok"}});
    ASSERT_GE(at, 0);
    // The new component is plate-2 because the assembly already has a plate-1.
    at = run.indexOf({{"call", "AddComponent4"}, {"on", housing}, {"args", arguments({plate, "", 0.0, 0.0, 0.0})},
                       {"name", "plate-2"}}, at);
    ASSERT_GE(at, 0);
    at = run.indexOf({{"event", "activate"}, {"path", housing}}, at);
    ASSERT_GE(at, 0);
    at = run.indexOf({{"event", "close"}, {"path", plate}}, at);
    ASSERT_GE(at, 0);
    at = run.indexOf({{"event", "select"}, {"path", housing}, {"feature", "plate-2"}, {"type", "Reference"},
                       {"append", true}, {"mark", 1}}, at);
    ASSERT_GE(at, 0);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "inserted plate-2"}}), 1);

    // WriteProperty runs twice but only one save is recorded, since the second meets the failure
    // set by fail-save and gives errors=1.
    EXPECT_EQ(run.count({{"event", "save"}, {"path", housing}}), 1);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "saved"}}), 1);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "save failed: errors=1"}}), 1);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "revision 21.0"}}), 1);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "OpenDoc6 ok errors=0 " + plate}}), 1);
    EXPECT_EQ(run.count({{"event", "result"}, {"method", "StatusWhenModel"}, {"status", 0}}), 1);

    // Read after the host has ended, so this is what the one successful save left on disk, the
    // inserted component included.
    const std::string saved = kelto::testing::readFile(housing.toStdString());
    EXPECT_NE(saved.find("\"name\": \"plate-2\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"value\": \"NEW-1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"name\": \"Added\""), std::string::npos) << saved;
}

// A file that cannot be opened is an answer to the add-in, not a failed script line: the add-in's
// methods themselves succeed, so the exit code stays 0. OpenDoc gives just false, while OpenDoc6
// also reports errors=2.
TEST_F(SwHostTest, OpeningAMissingFileIsAnsweredFalse)
{
    const QString missing = model("gone.sldprt");
    const HostRun run = runHost(withAddin(), "load\ncall OpenTarget\ncall OpenTarget6\nquit\n", missing);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.count({{"call", "OpenDoc"}, {"args", arguments({missing, 1})}, {"result", "false"},
                            {"reason", "the model file " + missing + " does not exist"}}), 1);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "OpenDoc false"}}), 1);
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", "OpenDoc6 false errors=2"}}), 1);
}

// Input stays open while the test waits for each acknowledgement, which shows that lines run as
// they arrive and not only at the end of input.
TEST_F(SwHostTest, LinesOnStandardInputAreAcknowledgedOnceRun)
{
    HelperProcess host;
    ASSERT_TRUE(host.start(KELTO_SWHOST_PROGRAM, withAddin() + QStringList{"-"}, environment()));
    ASSERT_TRUE(host.writeInput("load\n"));
    // Compared as raw text, so the order of the keys and the spacing count here, unlike in the
    // tests that look up events.
    ASSERT_TRUE(host.waitForOutput("{\"event\":\"ack\",\"line\":1,\"ok\":true}"));
    ASSERT_TRUE(host.writeInput("open " + model("sheet.slddrw").toUtf8() + "\nstatus StatusWhenModel\n"));
    ASSERT_TRUE(host.waitForOutput("{\"event\":\"ack\",\"line\":3,\"ok\":true}"));
    // The status is 0 although a drawing is open, whereas the assembly in the test above gives 1.
    EXPECT_TRUE(host.output().contains("{\"event\":\"result\",\"line\":3,\"method\":\"StatusWhenModel\",\"result\":\"ok\",\"status\":0}"));
    // The script ends without quit or unload, so the disconnect event checked below comes from the
    // unloadAll in main.
    host.closeInput();
    ASSERT_TRUE(host.waitForExit());
    EXPECT_EQ(host.exitCode(), 0) << host.output().toStdString();
    EXPECT_TRUE(host.output().contains("\"event\":\"disconnect\""));
}

namespace swhost_rows {

using kelto::testing::operator<<;

// One failing script; message needs to be only a part of the error text.
struct Row {
    std::string name;
    bool commandLineAddin;  // the test add-in on the command line
    QString script;
    QString message;        // what the error says
};

// In the first two rows false does not mean an empty command line: the test puts another module
// there, one without the exports or one that does not exist. UnknownClass fails at the registry
// although the test add-in is on the command line, because a class id given to load is looked up
// there first.
const std::vector<Row> kRows = {
    {"ModuleWithoutTheExports", false, "load\n", "does not export DllGetClassObject"},
    {"MissingModule", false, "load\n", "cannot load"},
    {"UnknownClass", true, "load {00000000-0000-0000-0000-000000000000}\n", "is not registered"},
    {"UnknownMethodName", true, "load\ncall NoSuchMethod\n", "calling NoSuchMethod failed: unknown name"},
    {"CommandMethodAsStatus", true, "load\nstatus ShowRevision\n", "ShowRevision is not a status method"},
    {"DamagedModelFile", true, "open $MODELS/damaged.sldprt\n", "not a model file at offset"},
    {"MissingModelFile", true, "open $MODELS/gone.sldasm\n", "does not exist"},
    {"UnknownScriptCommand", true, "fly away\n", "unknown command \"fly\""},
    {"ButtonWithoutIndex", true, "load\nbutton first\n", "the command needs a button index"},
    {"MenuThatDoesNotExist", true, "load\nmenu Nothing\n", "there is no menu item \"Nothing\""},
};

// Derives from SwHostTest, so each row gets a fresh directory and registry.
class SwHostBadInputTest : public SwHostTest, public ::testing::WithParamInterface<Row> {};

TEST_P(SwHostBadInputTest, GivesAClearTranscriptErrorAndNoCrash)
{
    const Row& row = GetParam();
    QStringList options = withAddin();
    if (!row.commandLineAddin) {
        // The two rows without the test add-in are told apart by name, so renaming MissingModule
        // would give it the plain module and a different error.
        const QString module = row.name == "MissingModule" ? model("gone.so") : QString(KELTO_TEST_PLAIN_MODULE);
        options = QStringList{"--addin", module, "--class", kAddinClass};
    }
    QString script = row.script;
    // Filled in at run time, because the directory differs for each test.
    script.replace("$MODELS", QString::fromStdString(dir.file("models")));
    const HostRun run = runHost(options, script);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    const int error = run.indexOf({{"event", "error"}});
    ASSERT_GE(error, 0) << run.output.toStdString();
    EXPECT_TRUE(run.events[static_cast<size_t>(error)].value("message").toString().contains(row.message))
        << run.output.toStdString();
    // Exactly one line may fail, so in the rows that start by loading the test add-in this also
    // shows that the load succeeded.
    EXPECT_EQ(run.count({{"event", "ack"}, {"ok", false}}), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, SwHostBadInputTest, ::testing::ValuesIn(kRows), kelto::testing::CaseName());

} // namespace swhost_rows
