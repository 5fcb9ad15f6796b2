// Solidbridge in swhost, SolidWorks' stand-in, as real processes: registered
// with regsvr32, loaded through the registry, and linked to the client
// played by pipepeer (ClientStandIn) at "bin/Vellumhub" of a temporary
// installation.
#include "shared/pipe/PipeFrame.h"
#include "solidworks/tests/SolidbridgeHostTest.h"
#include "testing/HelperProcess.h"
#include "testing/TableRow.h"

#include <KeltoVersion.h>
#include <QJsonArray>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using kelto::testing::HelperProcess;
using kelto::testing::HostRun;
using namespace kelto::win;

namespace {

// Key paths below a registry root: this one and the type library's are read under ClassesRoot, the
// add-in's under LocalMachine.
const std::string kClassKey = std::string("CLSID\\") + SolidbridgeHostTest::kClassId;
const std::string kAddinKey = std::string("SOFTWARE\\SolidWorks\\AddIns\\") + SolidbridgeHostTest::kClassId;
const std::string kTypeLibraryKey = "TypeLib\\{C95515A1-2802-4BE2-9412-6363D1136437}\\1.0";
// The top menu's caption. It is also the last part of the item paths in the menu test, which run
// from the item up to the menu, joined by "@".
const QString kTopMenu = QStringLiteral("研发管理(&M)");

// Gives a braced list of mixed numbers, texts and booleans the type QJsonArray, so it can stand as
// the "args" value of an expected event.
QJsonArray arguments(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

// Builds the line the client's record holds for a frame: code, 0, size, text. The size is that of
// the encoded frame, not of the text, so it is taken from PipeFrame itself; a frame without text
// counts as 0. recordLine(2) therefore gives "2 0 0 " and a line break, with the blank before the
// empty text kept.
std::string recordLine(int code, const std::string& text = {})
{
    std::string frame;
    std::string error;
    PipeFrame::encode(code, 0, text, frame, error);
    return std::to_string(code) + " 0 " + std::to_string(text.empty() ? 0 : frame.size()) + " " + text + "\n";
}

class SolidbridgeTest : public SolidbridgeHostTest {
protected:
    // Runs regsvr32 to its end with the options first and the module last, in the test's own
    // environment, so it writes to the registry folder that m_store reads. Callers compare the
    // exit code with 0.
    int runRegsvr32(const QStringList& options)
    {
        HelperProcess program;
        EXPECT_TRUE(program.start(KELTO_REGSVR32_PROGRAM, options + QStringList{KELTO_SOLIDBRIDGE_MODULE},
                                  environment()));
        EXPECT_TRUE(program.waitForExit());
        return program.exitCode();
    }

    // Reads a text value, the key's default one when `name` is empty. A failed read and a value of
    // another type come back as marker texts, so a comparison fails with a readable message and a
    // test can expect "(missing)" outright.
    std::string text(RegistryRoot root, const std::string& key, const std::string& name = {}) const
    {
        RegistryData data;
        if (m_store.readValue(root, key, name, data) != RegistryStatus::Ok)
            return "(missing)";
        const auto* value = std::get_if<std::string>(&data);
        return value ? *value : "(not text)";
    }

    // Any status but Ok counts as absent.
    bool exists(RegistryRoot root, const std::string& key) const
    {
        return m_store.keyExists(root, key) == RegistryStatus::Ok;
    }

    std::vector<int> clientCodes()
    {
        std::vector<int> codes;
        for (const Frame& frame : clientFrames())
            codes.push_back(frame.code);
        return codes;
    }

    // The command that met the broken link said so, with what broke.
    static void expectOneBrokenLinkNotice(const HostRun& run)
    {
        const QString broken = QStringLiteral("与客户端的连接已断开，命令未完成：");
        QStringList said;
        // Gathers all notices, not just those about the link, so an additional notice of another
        // kind fails the count below as well.
        for (const QJsonObject& event : run.events) {
            if (event.value("event") == "notice")
                said << event.value("text").toString();
        }
        // Has to be an ASSERT, since the next line reads said[0].
        ASSERT_EQ(said.size(), 1) << run.output.toStdString();
        // The fixed text ends in a colon; being longer than it shows that a reason follows.
        EXPECT_TRUE(said[0].startsWith(broken) && said[0].size() > broken.size()) << said[0].toStdString();
    }
};

} // namespace

TEST_F(SolidbridgeTest, RegistrationWritesTheClassAndTheAddinAndSwhostLoadsItThroughTheStore)
{
    // The order of the stages matters: register, register again over stale entries, load through
    // the registry, unregister. Each stage works on what the one before left in the store.
    ASSERT_EQ(runRegsvr32({"/s"}), 0);
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, "Solidbridge.QoxSldObj.1"), "QoxSldObj Class");
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, "Solidbridge.QoxSldObj.1\\CLSID"), kClassId);
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, "Solidbridge.QoxSldObj\\CLSID"), kClassId);
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, "Solidbridge.QoxSldObj\\CurVer"), "Solidbridge.QoxSldObj.1");
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kClassKey), "QoxSldObj Class");
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kClassKey + "\\ProgID"), "Solidbridge.QoxSldObj.1");
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kClassKey + "\\VersionIndependentProgID"), "Solidbridge.QoxSldObj");
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kClassKey + "\\InprocServer32"), KELTO_SOLIDBRIDGE_MODULE);
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_TRUE(exists(RegistryRoot::ClassesRoot, kClassKey + "\\Programmable"));
    // The value is compared letter for letter, with "4be2" in lower case, although the type
    // library's key is written here in upper case.
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kClassKey + "\\TypeLib"), "{C95515A1-2802-4be2-9412-6363D1136437}");
    RegistryData startup;
    ASSERT_EQ(m_store.readValue(RegistryRoot::LocalMachine, kAddinKey, "", startup), RegistryStatus::Ok);
    // RegistryData is a variant, so this checks the type as well as the number: a text "0" would
    // not be equal.
    EXPECT_EQ(startup, RegistryData(std::uint32_t{0}));
    EXPECT_EQ(text(RegistryRoot::LocalMachine, kAddinKey, "Description"), "Solidbridge AddIn");
    EXPECT_EQ(text(RegistryRoot::LocalMachine, kAddinKey, "Title"), "Solidbridge");
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kTypeLibraryKey), "Solidbridge 1.0 Type Library");
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kTypeLibraryKey + "\\409\\linux64"), KELTO_SOLIDBRIDGE_MODULE);

    // What a replaced key held is cleared by the next registration.
    ASSERT_EQ(m_store.setValue(RegistryRoot::ClassesRoot, kClassKey + "\\Programmable", "stale", std::string("x")),
              RegistryStatus::Ok);
    ASSERT_EQ(m_store.setValue(RegistryRoot::LocalMachine, kAddinKey + "\\Old", "", std::string("x")),
              RegistryStatus::Ok);
    // Registering over existing entries has to succeed and must replace the keys whole: the stale
    // value planted in "Programmable" and the stale subkey "Old" both have to be gone. Merely
    // writing the known values again would leave them.
    ASSERT_EQ(runRegsvr32({"/s"}), 0);
    EXPECT_EQ(text(RegistryRoot::ClassesRoot, kClassKey + "\\Programmable", "stale"), "(missing)");
    EXPECT_FALSE(exists(RegistryRoot::LocalMachine, kAddinKey + "\\Old"));

    // With `false` the host gets no add-in on its command line, so it can find the module just
    // through the class id and the entries regsvr32 wrote.
    const HostRun run = runHost(QString("load ") + kClassId + "\nunload\n", false);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "connect"}, {"module", KELTO_SOLIDBRIDGE_MODULE}, {"result", "ok"},
                         {"connected", true}}), 1) << run.output.toStdString();
    // "canUnload" shows that after the disconnect the module no longer holds anything that would
    // keep it loaded.
    EXPECT_EQ(run.count({{"event", "disconnect"}, {"disconnected", true}, {"canUnload", true}}), 1);

    ASSERT_EQ(runRegsvr32({"/u", "/s"}), 0);
    for (const char* key : {"Solidbridge.QoxSldObj.1", "Solidbridge.QoxSldObj"})
        EXPECT_FALSE(exists(RegistryRoot::ClassesRoot, key)) << key;
    EXPECT_FALSE(exists(RegistryRoot::ClassesRoot, kClassKey));
    EXPECT_FALSE(exists(RegistryRoot::LocalMachine, kAddinKey));
    EXPECT_FALSE(exists(RegistryRoot::ClassesRoot, "TypeLib\\{C95515A1-2802-4BE2-9412-6363D1136437}"));
    // The parent keys are shared with other classes and add-ins, so unregistering may remove
    // Solidbridge's own keys but not these.
    EXPECT_TRUE(exists(RegistryRoot::ClassesRoot, "CLSID"));
    EXPECT_TRUE(exists(RegistryRoot::LocalMachine, "SOFTWARE\\SolidWorks\\AddIns"));
}

TEST_F(SolidbridgeTest, ConnectBuildsTheMenusAndTheToolbarAndDisconnectRemovesThem)
{
    // The add-in comes from the command line here, so no registration is needed.
    const HostRun run = runHost("load\nunload\n");
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString login = QStringLiteral("用户登录(&O)@系统管理(&A)@研发管理(&M)");
    const QString logout = QStringLiteral("用户注销(&Q)@系统管理(&A)@研发管理(&M)");
    // `at` moves forward through the events: each search starts from the last match, so the calls
    // must come in this order and not merely occur. Each result is asserted before it is used as
    // the next start, because a negative index would lose the place.
    int at = run.indexOf({{"call", "SetAddinCallbackInfo"}});
    ASSERT_GE(at, 0) << run.output.toStdString();
    // The menu's position for document types 0 to 3, with the type as index: type 2 gets its menu
    // at position 7, type 0 at position 4.
    const int positions[] = {4, 6, 7, 6};
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        at = run.indexOf({{"call", "AddMenu"}, {"args", arguments({type, kTopMenu, positions[type]})}}, at);
        ASSERT_GE(at, 0);
        // The submenu is added before its two items, whose paths name it as their parent. It has
        // no callback, so the fields for one are empty.
        at = run.indexOf({{"call", "AddMenuItem3"},
                          {"args", arguments({type, 1, QStringLiteral("系统管理(&A)@研发管理(&M)"), -1, "", "", "", ""})}},
                         at);
        ASSERT_GE(at, 0);
        at = run.indexOf({{"call", "AddMenuItem3"},
                          {"args", arguments({type, 1, login, -1, "LogonSys", "", QStringLiteral("用户登录"), ""})}}, at);
        ASSERT_GE(at, 0);
        at = run.indexOf({{"call", "AddMenuItem3"},
                          {"args", arguments({type, 1, logout, -1, "ExitSys", "", QStringLiteral("用户注销"), ""})}}, at);
        ASSERT_GE(at, 0);
    }
    at = run.indexOf({{"call", "AddToolbar4"},
                      {"args", arguments({1, QStringLiteral("研发管理工具条"), "113", "112", -1, 15})}}, at);
    ASSERT_GE(at, 0);
    // The third number is the button's index, 0 to 5. The two names after it are the method a
    // click calls and the method that says whether the button is enabled. Both reach the add-in by
    // name, so they must be among the names it answers for.
    const QJsonArray buttons[] = {
        arguments({1, 1, 0, "LogonSys", "ToolbarUpdate", QStringLiteral("研发管理"), QStringLiteral("用户登录")}),
        arguments({1, 1, 1, "ExitSys", "ToolbarUpdate", QStringLiteral("研发管理"), QStringLiteral("用户注销")}),
        arguments({1, 1, 2, "MaterialEdit", "ToolbarUpdateMaterialEdit", QStringLiteral("研发管理"),
                   QStringLiteral("单个模型编辑")}),
        arguments({1, 1, 3, "RefPartMaterial", "ToolbarUpdateRefPart", QStringLiteral("研发管理"),
                   QStringLiteral("从云端打开")}),
        arguments({1, 1, 4, "UploadPartInfo", "ToolbarUpdateUploadMaterial", QStringLiteral("研发管理"),
                   QStringLiteral("保存至云端")}),
        arguments({1, 1, 5, "PLMAbout", "ToolbarUpdate", QStringLiteral("研发管理"), QStringLiteral("关于...")}),
    };
    for (const QJsonArray& button : buttons) {
        at = run.indexOf({{"call", "AddToolbarCommand2"}, {"args", button}, {"value", true}}, at);
        ASSERT_GE(at, 0) << button.at(3).toString().toStdString();
    }
    // The menus are made once per document type, but the toolbar once in all.
    EXPECT_EQ(run.count({{"call", "AddToolbar4"}}), 1);
    // The search goes on from the last button, so the connect event has to follow it: everything
    // is built before ConnectToSW returns.
    at = run.indexOf({{"event", "connect"}, {"result", "ok"}, {"connected", true}}, at);
    ASSERT_GE(at, 0);
    // The menu was added per document type and has to be removed the same way; the toolbar goes
    // after the last of the four.
    for (int type = 0; type < 4; ++type) {
        at = run.indexOf({{"call", "RemoveMenu"}, {"args", arguments({type, kTopMenu, ""})}, {"value", true}}, at);
        ASSERT_GE(at, 0) << type;
    }
    EXPECT_GE(run.indexOf({{"call", "RemoveToolbar2"}, {"args", arguments({1, 1})}, {"value", true}}, at), 0);
}

TEST_F(SolidbridgeTest, AnApplicationThatRefusesItsInterfaceGetsNoMenusButTheClientIsStillLinked)
{
    installClient("listen\naccept-register solidworks\nwait-closed\n");
    // "deny-app" has to precede "load", since the add-in asks for the application's interface
    // while connecting.
    const HostRun run = runHost("deny-app\nload\nunload\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "connect"}, {"result", "ok"}, {"connected", true}}), 1);
    EXPECT_EQ(run.count({{"event", "disconnect"}, {"result", "ok"}, {"disconnected", true}}), 1);
    // The removals are in the list too: what was not built must not be taken down at disconnect.
    for (const char* call : {"SetAddinCallbackInfo", "AddMenu", "AddToolbar4", "RemoveMenu", "RemoveToolbar2"})
        EXPECT_EQ(run.count({{"call", call}}), 0) << call;
    EXPECT_EQ(m_client.starts(), 1);
    // regex_match has to cover the whole record, so this also shows that the client received
    // nothing beyond the registration. The digits vary from run to run and are matched by pattern.
    EXPECT_TRUE(std::regex_match(m_client.record(), std::regex(R"(8 0 \d+ solidworks;\d+\n)")))
        << m_client.record();
}

TEST_F(SolidbridgeTest, CommandMethodsDriveTheClientUntilItEndsEachCommand)
{
    // The client waits for the codes in the order in which the script below calls the first six
    // methods: LogonSys sends 2, UploadPartInfo 3, RefPartMaterial 4, MaterialEdit 7, PLMAbout 9
    // and ExitSys 5. The client's "send 1" ends the command. Changing one order without the other
    // leaves the client waiting for a code that does not come.
    installClient("listen\naccept-register solidworks\n"
                  "await 2\nsend 1\nawait 3\nsend 1\nawait 4\nsend 1\nawait 7\nsend 1\nawait 9\nsend 1\n"
                  "await 5\nsend 1\nwait-closed\n");
    QString script = QStringLiteral("load\n");
    for (const char* method : {"LogonSys", "UploadPartInfo", "RefPartMaterial", "MaterialEdit", "PLMAbout", "ExitSys",
                               "ImportComponent", "ExportStandardPart", "SaveStandardPart", "LoadStandardPart",
                               "UploadDocument", "DownPartInfo", "DownloadDocument", "SetSTPartInfo", "AttriMapping",
                               "Signature", "LoginPlm", "MatchFileMapping"})
        script += QStringLiteral("call ") + method + "\n";
    const HostRun run = runHost(script + "unload\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Six methods that talk to the client and twelve that send nothing, all of which report
    // success.
    EXPECT_EQ(run.count({{"event", "result"}, {"result", "ok"}}), 18) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "notice"}}), 0);
    // One client serves all the commands; none of them starts another.
    EXPECT_EQ(m_client.starts(), 1);

    // The one command here that carries a text. It is compared as text and not as parsed JSON, so
    // the order of the keys and the lack of blanks count.
    const std::string about = std::string(R"({"SOFT_Company":"Merrow Soft","SOFT_Name":"Solidworks","SOFT_Version":")")
                              + KELTO_VERSION_STRING + "\"}";
    const std::string record = m_client.record();
    // Cuts off the first line with its line break, because its digits vary and need a pattern
    // while the rest can be compared exactly. Without any line break, npos + 1 wraps to 0 and the
    // empty text fails the pattern.
    const std::string registration = record.substr(0, record.find('\n') + 1);
    EXPECT_TRUE(std::regex_match(registration, std::regex(R"(8 0 \d+ solidworks;\d+\n)"))) << record;
    // Exact equality also proves that the twelve other methods left no frame in the record.
    EXPECT_EQ(record.substr(registration.size()), recordLine(2) + recordLine(3) + recordLine(4) + recordLine(7)
                                                      + recordLine(9, about) + recordLine(5));
}

TEST_F(SolidbridgeTest, LogoutWithoutARunningClientStartsNothing)
{
    // The client takes the registration and ends.
    installClient("listen\naccept-register solidworks\n");
    const HostRun run = runHost("load\ncall ExitSys\nunload\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "result"}, {"method", "ExitSys"}, {"result", "ok"}}), 1);
    // A client still ending when the logout comes breaks the link, which is
    // said; nothing else is.
    int otherNotices = 0;
    for (const QJsonObject& event : run.events) {
        // Adds 1 for a notice that does not begin with the broken link text and 0 otherwise.
        // Whether the link notice itself appears depends on how fast the client ends, so it is
        // allowed but not required.
        otherNotices += event.value("event") == "notice"
            && !event.value("text").toString().startsWith(QStringLiteral("与客户端的连接已断开"));
    }
    EXPECT_EQ(otherNotices, 0) << run.output.toStdString();
    EXPECT_EQ(m_client.starts(), 1) << "only the connect started it";
}

TEST_F(SolidbridgeTest, WithoutAnInstallationTheCommandsSayTheClientCannotBeReached)
{
    // A locale without a language file: the module's own texts, in the
    // locale's language (Chinese, simplified: 0x04 with sublanguage 0x02).
    const std::string localeFile = m_folder.write(
        "install/local/local.xml",
        "<local><language>chinese</language><chinese win_langid=\"04\" win_sublangid=\"02\"/></local>");
    ASSERT_EQ(m_store.setValue(RegistryRoot::LocalMachine, "Software\\Kelto", "LocaleFile", localeFile),
              RegistryStatus::Ok);
    // The installation folder is named, but no client is put into it, so starting the client has
    // to fail.
    ASSERT_EQ(m_store.setValue(RegistryRoot::LocalMachine, "Software\\Kelto", "InstallDir", m_folder.file("install")),
              RegistryStatus::Ok);
    const HostRun run = runHost("load\ncall LogonSys\ncall PLMAbout\ncall ExitSys\nunload\n");
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The failed start is reported while the add-in loads, which still succeeds; the commands' own
    // notices are looked for after this one.
    const int load = run.indexOf({{"event", "notice"}, {"text", "exError on CreateProcess()!"}});
    EXPECT_GE(load, 0) << run.output.toStdString();
    for (const char* method : {"LogonSys", "PLMAbout"}) {
        // The language id joins the two numbers of the locale file, with the sublanguage shifted
        // left by ten bits: 0x02 becomes 2048, and with 0x04 that makes 2052.
        const int notice = run.indexOf({{"event", "notice"}, {"text", QStringLiteral("初始化平台接口失败！")},
                                        {"caption", QStringLiteral("提示")}, {"icon", "information"},
                                        {"languageId", 2052}}, load);
        EXPECT_GE(notice, 0) << method;
        EXPECT_EQ(run.count({{"event", "result"}, {"method", method}, {"result", "false"}}), 1) << method;
    }
    // Both searches above start at the same place and could find the same notice, so the count is
    // what shows one for each command.
    EXPECT_EQ(run.count({{"event", "notice"}, {"text", QStringLiteral("初始化平台接口失败！")}}), 2)
        << "not for the logout";
    // A logout without a client has nothing to end and succeeds, whereas the two commands before
    // it report false.
    EXPECT_EQ(run.count({{"event", "result"}, {"method", "ExitSys"}, {"result", "ok"}}), 1);
}

TEST_F(SolidbridgeTest, AStaleAddinKeyLeavesSolidbridgeLoading)
{
    ASSERT_EQ(runRegsvr32({"/s"}), 0);
    // An add-in key whose class was unregistered; it lists before Solidbridge's.
    const std::string stale = "{00000000-0000-0000-0000-0000000000AA}";
    // Creates the add-in key alone; nothing is written for this class under CLSID, so the host
    // cannot find a module for it.
    ASSERT_EQ(m_store.createKey(RegistryRoot::LocalMachine, "SOFTWARE\\SolidWorks\\AddIns\\" + stale),
              RegistryStatus::Ok);
    // Without a class id, "load" takes the registered add-ins, the stale one among them.
    const HostRun run = runHost("load\nunload\n", false);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The host names the class it skips and goes on to the next, so one bad key costs neither the
    // exit code nor Solidbridge's connect.
    EXPECT_EQ(run.count({{"event", "skip"}, {"class", QString::fromStdString(stale)}}), 1) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "connect"}, {"module", KELTO_SOLIDBRIDGE_MODULE}, {"result", "ok"},
                         {"connected", true}}), 1);
}

TEST_F(SolidbridgeTest, AnAddinWhoseModuleIsMissingLeavesSolidbridgeLoading)
{
    ASSERT_EQ(runRegsvr32({"/s"}), 0);
    // A registered add-in whose module file was deleted; it lists before Solidbridge's.
    const std::string gone = "{00000000-0000-0000-0000-0000000000AB}";
    ASSERT_EQ(m_store.createKey(RegistryRoot::LocalMachine, "SOFTWARE\\SolidWorks\\AddIns\\" + gone),
              RegistryStatus::Ok);
    // Unlike the stale key, this class does lead to a module path, but no file was made there. The
    // failure thus comes at loading the module, not at looking up the class.
    ASSERT_EQ(m_store.setValue(RegistryRoot::ClassesRoot, "CLSID\\" + gone + "\\InprocServer32", "",
                               m_folder.file("deleted/Gone.dll")),
              RegistryStatus::Ok);
    const HostRun run = runHost("load\nunload\n", false);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // One skip in all, and the next line says whose, so Solidbridge was not skipped.
    EXPECT_EQ(run.count({{"event", "skip"}}), 1) << run.output.toStdString();
    EXPECT_EQ(run.count({{"event", "skip"}, {"class", QString::fromStdString(gone)}}), 1);
    EXPECT_EQ(run.count({{"event", "connect"}, {"module", KELTO_SOLIDBRIDGE_MODULE}, {"result", "ok"},
                         {"connected", true}}), 1);
}

TEST_F(SolidbridgeTest, ADamagedRegistryFileIsNamedByRegsvr32AndByTheCommandsAndStaysAsItWas)
{
    // Asks the store for the file's path, so the test need not know how a root is named on disk.
    const std::string file = m_store.filePath(RegistryRoot::LocalMachine);
    const std::string damaged = "{\"SOFTWARE\": [broken";
    // TempDir::write is given a path within the folder, hence the bare file name behind
    // "registry/". The text is JSON that breaks off, so it cannot be parsed.
    m_folder.write("registry/" + std::filesystem::path(file).filename().string(), damaged);

    HelperProcess regsvr32;
    // Has to be set before the start; the messages are then searched in the error output alone.
    regsvr32.keepErrorOutputApart();
    ASSERT_TRUE(regsvr32.start(KELTO_REGSVR32_PROGRAM, {"/s", KELTO_SOLIDBRIDGE_MODULE}, environment()));
    ASSERT_TRUE(regsvr32.waitForExit());
    EXPECT_NE(regsvr32.exitCode(), 0);
    const std::string said = regsvr32.errorOutput().toStdString();
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_NE(said.find("damaged"), std::string::npos) << said;

    // The add-in comes from the command line, so the damaged file does not keep the host from
    // loading it, and the test reaches the add-in's own reading of the registry.
    const HostRun run = runHost("load\ncall LogonSys\nunload\n");
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    bool named = false;
    // Any notice that contains the file's path will do, whether it came at load or at the login.
    for (const QJsonObject& event : run.events)
        named = named || (event.value("event") == "notice" && event.value("text").toString().contains(
                                                                  QString::fromStdString(file)));
    EXPECT_TRUE(named) << run.output.toStdString();
    // Neither program may write to a file it could not read: a store that began afresh and saved
    // would wipe out whatever could still be rescued.
    EXPECT_EQ(kelto::testing::readFile(file), damaged);
}

using kelto::testing::operator<<;

struct BrokenLinkRow {
    std::string name;
    const char* method; // called after the link broke
    int code;           // what that method sends
};

// Joins the fixture's helpers with the row parameter, so the same exchange runs for each kind of
// next command.
class BrokenLink : public SolidbridgeTest, public ::testing::WithParamInterface<BrokenLinkRow> {};

// A malformed frame breaks the link during the login, which says so; the
// next command (the logout among them) links again to the client that kept
// running, without starting another.
TEST_P(BrokenLink, IsNamedAndTheNextCommandLinksAgain)
{
    const BrokenLinkRow& row = GetParam();
    // Code 104 whose length digits are no digits; the client then takes the
    // add-in back as a client that kept running would.
    installClient("listen\naccept-register solidworks\nawait 2\nraw 68 00 61 62 63 64 65 66 67 68\nwait-closed\n"
                  "listen\naccept-register solidworks\nawait " + std::to_string(row.code) + "\nsend 1\nwait-closed\n");
    // The login is the command that meets the malformed frame; the row's method then runs in the
    // same host process on the link it has to make anew.
    const HostRun run = runHost(QString("load\ncall LogonSys\ncall %1\nunload\n").arg(row.method));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // One notice for the whole run: the login reports the break, and the command after it has to
    // succeed without a word.
    expectOneBrokenLinkNotice(run);
    // Code 8 is the registration. Its second appearance, before the row's code, shows that the
    // add-in registered again before it sent the command. For "Upload" the list is 8, 2, 8, 3.
    EXPECT_EQ(clientCodes(), (std::vector<int>{8, 2, 8, row.code})) << m_client.record();
    EXPECT_EQ(m_client.starts(), 1);
}

// The logout has a row of its own because it does not start a client when none is running; here
// one still is, so it must link to that client and send its 5.
INSTANTIATE_TEST_SUITE_P(Commands, BrokenLink, ::testing::Values(
    BrokenLinkRow{"Upload", "UploadPartInfo", 3},
    BrokenLinkRow{"Logout", "ExitSys", 5}), kelto::testing::CaseName());
