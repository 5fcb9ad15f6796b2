// The administrator's window against the test FTP server, in the test's
// process: pulling the update tree onto the workstation, publishing the
// workstation's files (the hidden "本地 --> 服务器") and the round trip of
// both over two install trees.
#include "UpdateScenario.h"

#include "Freshet/dialogs/CFreshetDlg.h"
#include "Freshet/manifest/FileManifest.h"
#include "Freshet/trust/SignedCodeList.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

using kelto::testing::readFile;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {

using kelto::testing::operator<<;

// The administrator's groups: every one whose folder is installed, named
// as the manifest's generation reads them.
const char* const configuration =
    "<root><groups>"
    "<group name=\"Inventor_Common\"><path>$(%InstallDir%)plugin\\inventor\\</path></group>"
    "<group name=\"Inventor_2018\"><path>$(%InstallDir%)plugin\\inventor2018\\</path></group>"
    "</groups><ftp><rootfolder>/plm</rootfolder></ftp></root>";

// Makes an answer that ignores the dialog's content and ends it with the given button's code, as a
// real press would.
ScriptedAnswerer::Answer press(QMessageBox::StandardButton button)
{
    return [button](QDialog&) { return int(button); };
}

// The window of an install tree's updater, its server fields filled for the scenario's server.
std::unique_ptr<CFreshetDlg> dialogOf(const UpdaterInstall& install, const UpdateScenario& scenario)
{
    auto dialog = std::make_unique<CFreshetDlg>(UpdaterFiles(QString::fromStdString(install.updateFolder())),
                                                QString::fromStdString(install.updateFolder("Updater")));
    dialog->findChild<QLineEdit*>("1000")->setText(QStringLiteral("127.0.0.1"));
    dialog->findChild<QLineEdit*>("1001")->setText(QString::number(scenario.server.port()));
    dialog->findChild<QLineEdit*>("1002")->setText(QString::fromUtf8(kelto::testing::FtpServerProcess::kUser));
    dialog->findChild<QLineEdit*>("1003")->setText(QString::fromUtf8(kelto::testing::FtpServerProcess::kPassword));
    return dialog;
}

class AdministratorDialog : public ::testing::Test {
protected:
    // The root folder "/plm" in this configuration is why the tests look for the server's files
    // below "plm/".
    AdministratorDialog() { scenario.install.write("common/Update/UpdateConfig.xml", configuration); }

    void click(const char* id, const QList<QMessageBox::StandardButton>& answers)
    {
        // All answers are queued before the click, because the click runs the whole action and its
        // boxes open inside it. They are used in order, one for each box.
        for (const QMessageBox::StandardButton button : answers)
            m_answers.push(press(button));
        const auto dialog = dialogOf(scenario.install, scenario);
        dialog->findChild<QPushButton*>(id)->click();
    }
    // Gives one string per box, in the order shown. A box with several texts has them joined by
    // "|", so comparing with a plain sentence also proves that the box held nothing else.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ScriptedAnswerer::Record& record : m_answers.records())
            texts << record.texts.join(QLatin1Char('|'));
        return texts;
    }
    // Reads the file from the server's folder on disk, not over FTP, so it adds nothing to the
    // command log that tests search.
    std::string serverManifest() const { return readFile(scenario.server.home("plm/common/Update/settings.ini")); }
    FileManifest serverManifestLoaded() const
    {
        FileManifest manifest;
        // An ASSERT cannot be used in a function that returns a value. After a failed load the
        // caller goes on with the manifest as it is, and its own checks fail as well.
        EXPECT_TRUE(manifest.LoadManifest(QString::fromStdString(scenario.server.home("plm/common/Update/settings.ini"))));
        return manifest;
    }

    UpdateScenario scenario;
    ScriptedAnswerer m_answers;
};

// "服务器 --> 本地": the updates the server offers, taken or not.
struct PullRow {
    const char* name;
    bool offered;   // the server offers the small update, else what is installed
    // One button for each expected box, in order; it must match `shown` in length.
    QList<QMessageBox::StandardButton> answers;
    QStringList shown;
    bool updated;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PullFromServer : public AdministratorDialog, public ::testing::WithParamInterface<PullRow> {};

TEST_P(PullFromServer, UpdatesOnlyWhenAgreed)
{
    const SmallUpdate update(scenario);
    scenario.installed(update.before);
    scenario.offered(GetParam().offered ? update.after : update.before);
    // Taken after the tree is set up and before the click, so that a difference can come from the
    // action alone.
    const std::string before = scenario.treeHash();

    click("1005", GetParam().answers);
    EXPECT_EQ(shownTexts(), GetParam().shown);
    // An answer left over would mean that fewer boxes opened than the row expects.
    EXPECT_EQ(m_answers.pending(), 0);
    if (!GetParam().updated) {
        // Refusing must leave the whole tree as it was, not just the files that the update names.
        EXPECT_EQ(scenario.treeHash(), before);
        return;
    }
    for (const Item& item : update.after)
        EXPECT_EQ(readFile(scenario.installedFile(item)), item.content) << item.relativePath;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PullFromServer,
    ::testing::Values(PullRow{"NothingToUpdate", false, {QMessageBox::Ok}, {"没检查到需要更新的文件！"}, false},
                      PullRow{"No", true, {QMessageBox::No}, {"检查到更新，是否自动更新？"}, false},
                      PullRow{"Yes",
                              true,
                              {QMessageBox::Yes, QMessageBox::Ok},
                              {"检查到更新，是否自动更新？", "集成更新完成！"},
                              true}),
    kelto::testing::CaseName());

TEST_F(AdministratorDialog, UploadSendsNewerAndLocalOnlyFilesThenTheManifest)
{
    // The roles are swapped against the pull tests: the workstation holds the new state and the
    // server the old one.
    const SmallUpdate update(scenario);
    scenario.installed(update.after);
    scenario.offered(update.before);
    // Signing follows the installation because the list covers the files as they stand; a file
    // changed afterwards is refused, as "ChangedAfterSigning" shows.
    scenario.signInstalledTree();

    click("1004", {QMessageBox::Yes, QMessageBox::Ok});
    EXPECT_EQ(shownTexts(), (QStringList{"检查到更新，是否自动更新？", "集成更新完成！"}));
    EXPECT_EQ(readFile(scenario.server.home("plm/plugin/inventor/new/b.lsp")), "new b");
    EXPECT_EQ(readFile(scenario.server.home("plm/plugin/inventor/menu.mnu")), "new menu");
    const FileManifest published = serverManifestLoaded();
    // The file that the server lacked gets the next number of its group, 002 after the existing
    // 001.
    EXPECT_EQ(published.itemPath("Inventor_Common_File_002"), QStringLiteral("\\plugin\\inventor\\new\\b.lsp"));
    for (const char* key : {"Inventor_Common_File_001", "Inventor_Common_File_002", "Inventor_2018_File_001"})
        EXPECT_EQ(published.itemTime(key), QString::fromUtf8(UpdateScenario::kNew)) << key;
    // The published manifest still lists this group with the old time, beside the entries that now
    // carry the new one.
    EXPECT_EQ(published.itemTime("GlobalCommon_File_001"), QString::fromUtf8(UpdateScenario::kOld));
    EXPECT_EQ(readFile(scenario.server.home("plm/common/Update/CodeList.sig")),
              readFile(scenario.install.updateFolder("CodeList.sig")));
    // Also where the workstations that read the root folder's manifest look.
    EXPECT_EQ(readFile(scenario.server.home("plm/CodeList.sig")), readFile(scenario.install.updateFolder("CodeList.sig")));
    // The manifest went up under another name and was renamed into place.
    EXPECT_NE(scenario.server.commandLog().find("RNTO settings.ini"), std::string::npos);
    // Were the manifest written directly under its final name, a workstation reading it during the
    // upload could get half of it.
    EXPECT_FALSE(fs::exists(scenario.server.home("plm/common/Update/settings.ini.part")));
}

TEST_F(AdministratorDialog, EqualTimesUploadNothing)
{
    const SmallUpdate update(scenario);
    scenario.installed(update.after);
    scenario.offered(update.after);
    scenario.signInstalledTree();
    // A single answer is enough: with nothing newer, the question whether to update is not asked.
    click("1004", {QMessageBox::Ok});
    EXPECT_EQ(shownTexts(), QStringList{"没检查到需要更新的文件！"});
    // STOR is the FTP command that stores a file. Its absence from the log shows that neither
    // files nor the manifest nor the code list were sent.
    EXPECT_EQ(scenario.server.commandLog().find("STOR"), std::string::npos) << scenario.server.commandLog();
}

TEST_F(AdministratorDialog, GroupTheServerLacksJoinsItsSummary)
{
    const SmallUpdate update(scenario);
    std::vector<Item> local = update.after;
    // This group is in neither the window's configuration nor the server's manifest; it is known
    // from the installed manifest alone.
    local.push_back(Item{"Inventor_2020", "\\plugin\\inventor2020\\InventorAddin.so", UpdateScenario::kNew,
                         scenario.nativeCode("2020 module", "release")});
    scenario.installed(local);
    scenario.offered(update.after);
    scenario.signInstalledTree();

    click("1004", {QMessageBox::Yes, QMessageBox::Ok});
    const FileManifest published = serverManifestLoaded();
    EXPECT_TRUE(published.hasGroup("Inventor_2020"));
    // The summary must gain the count along with the name, and the count is kept as text.
    EXPECT_EQ(published.groupCount("Inventor_2020"), QStringLiteral("1"));
    EXPECT_EQ(published.itemPath("Inventor_2020_File_001"), QStringLiteral("\\plugin\\inventor2020\\InventorAddin.so"));
    EXPECT_TRUE(published.hasGroup("Inventor_Common"));
}

TEST_F(AdministratorDialog, PathsDifferingInCaseAreRefused)
{
    const SmallUpdate update(scenario);
    std::vector<Item> local = update.after;
    // Differs from the server's path for the same item in one capital letter. The tree is signed
    // after this change, so the refusal cannot come from the code list.
    local[1].relativePath = "\\plugin\\inventor\\Menu.mnu";
    scenario.installed(local);
    scenario.offered(update.before);
    scenario.signInstalledTree();
    const std::string manifest = serverManifest();

    // Three boxes: the question, the reason for the refusal and the closing failure message.
    click("1004", {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok});
    EXPECT_EQ(shownTexts(), (QStringList{"检查到更新，是否自动更新？", "文件相对路径不一致！", "集成更新失败！"}));
    EXPECT_EQ(serverManifest(), manifest);
}

// A list signed before the one the server holds would be refused by every
// workstation that accepted the server's: nothing goes up, and the box names
// both times.
TEST_F(AdministratorDialog, ListOlderThanTheServersSendsNothing)
{
    const SmallUpdate update(scenario);
    scenario.installed(update.after);
    // Signed before the server is filled, the other way round from the other upload tests, so that
    // the server's list is the later one.
    scenario.signInstalledTree();
    scenario.offered(update.before);
    const std::string manifest = serverManifest();
    const QString signers = QString::fromStdString(scenario.install.updateFolder("Signers"));
    QString reason;
    const auto local = SignedCodeList::read(QString::fromStdString(scenario.install.updateFolder("CodeList.sig")), signers, reason);
    const auto server = SignedCodeList::read(QString::fromStdString(scenario.server.home("plm/common/Update/CodeList.sig")),
                                             signers, reason);
    // Both lists are dereferenced below, so the test has to stop here if either was not read.
    ASSERT_TRUE(local && server) << reason.toStdString();

    click("1004", {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok});
    const QStringList shown = shownTexts();
    // Stops before the texts are indexed, and prints what was shown instead.
    ASSERT_EQ(shown.size(), 3) << shown.join(" / ").toStdString();
    EXPECT_TRUE(shown[1].contains(QString::fromStdString(local->signedAt()))
                && shown[1].contains(QString::fromStdString(server->signedAt())))
        << shown[1].toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("集成更新失败！"));
    EXPECT_EQ(scenario.server.commandLog().find("STOR"), std::string::npos) << scenario.server.commandLog();
    EXPECT_EQ(serverManifest(), manifest);
}

// Publishing sends nothing that the tree's signed list of code does not
// admit, so that clients are never offered code they would refuse.
struct PublishRefusalRow {
    const char* name;
    // Runs once the tree is installed and the server filled, before the click. It may sign the
    // tree, change it or install another one over it.
    std::function<void(UpdateScenario&)> afterInstalling;
};

class PublishRefusal : public AdministratorDialog, public ::testing::WithParamInterface<PublishRefusalRow> {};

TEST_P(PublishRefusal, SendsNothing)
{
    const SmallUpdate update(scenario);
    scenario.installed(update.after);
    scenario.offered(update.before);
    GetParam().afterInstalling(scenario);
    // Read after the row's own step, so that the comparison at the end covers the click alone.
    const std::string manifest = serverManifest();

    click("1004", {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok});
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 3) << shown.join(" / ").toStdString();
    // Only the start of the message is fixed; what follows it is printed if the check fails.
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("签名清单不认可"))) << shown[1].toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("集成更新失败！"));
    // The whole tree is checked before the first file is sent, so a refusal leaves no partial
    // upload behind.
    EXPECT_EQ(scenario.server.commandLog().find("STOR"), std::string::npos) << scenario.server.commandLog();
    EXPECT_EQ(serverManifest(), manifest);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, PublishRefusal,
    ::testing::Values(PublishRefusalRow{"NotSigned", [](UpdateScenario&) {}},
                      PublishRefusalRow{"ChangedAfterSigning",
                                        [](UpdateScenario& scenario) {
                                            scenario.signInstalledTree();
                                            // The listed file keeps its path but no longer has the
                                            // content that was signed.
                                            scenario.install.write("plugin/inventor/menu.mnu", "changed menu");
                                        }},
                      // Listed and signed, but in a place every workstation refuses.
                      PublishRefusalRow{"UpdatersOwnFile",
                                        [](UpdateScenario& scenario) {
                                            std::vector<Item> local = SmallUpdate(scenario).after;
                                            local.push_back(Item{"Inventor_Common", "\\common\\Update\\Signers\\evil.pem",
                                                                 UpdateScenario::kNew, "key"});
                                            // Installed again with the extra item and only then
                                            // signed. The list therefore admits the file, and the
                                            // refusal has to come from its place.
                                            scenario.installed(local);
                                            scenario.signInstalledTree();
                                        }},
                      PublishRefusalRow{"SignedByAStranger",
                                        [](UpdateScenario& scenario) {
                                            // The signing itself must succeed, so that the refusal
                                            // is due to the signer. A failed ASSERT leaves this
                                            // lambda only; the test still runs on, but is marked
                                            // as failed.
                                            ASSERT_EQ(scenario.keys.signTree("stranger", scenario.install.root()), 0);
                                        }}),
    kelto::testing::CaseName());

// A file on the server where the last item's folder should be: the upload
// fails there, after the other files went up.
TEST_F(AdministratorDialog, FailureHalfWayLeavesTheServersManifest)
{
    const SmallUpdate update(scenario);
    std::vector<Item> local = update.after;
    // Placed last in the list, so that the uploads before it have already succeeded when this one
    // fails.
    local.push_back(Item{"Inventor_Common", "\\plugin\\blocked\\c.lsp", UpdateScenario::kNew, "c"});
    scenario.installed(local);
    scenario.offered(update.before);
    scenario.signInstalledTree();
    // With a plain file of that name on the server, the folder "plugin/blocked" cannot be made or
    // entered.
    scenario.server.put("plm/plugin/blocked", "a file in the folder's place");
    const std::string manifest = serverManifest();

    click("1004", {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok});
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 3) << shown.join(" / ").toStdString();
    // The code shown must not begin with 0, so the box has to carry the error of the failed
    // transfer and not an empty result.
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("错误码：")) && !shown[1].startsWith(QStringLiteral("错误码：0")))
        << shown[1].toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("集成更新失败！"));
    EXPECT_EQ(serverManifest(), manifest);
    // The manifest is sent after the files, so a failure among them means that not even its
    // temporary name appears in the log. Workstations go on reading the former manifest.
    EXPECT_EQ(scenario.server.commandLog().find("settings.ini.part"), std::string::npos);
}

// Published from a reference workstation whose manifest "生成" wrote, then
// pulled by another workstation's plug-in mode: both trees end up equal.
TEST(UpdateRoundTrip, PublishedFilesReachAnotherWorkstation)
{
    // This scenario supplies the server and the signing keys for both sides, and is also the
    // workstation that pulls at the end.
    UpdateScenario workstation;
    const SmallUpdate update(workstation);
    workstation.installed(update.before);
    workstation.offered(update.before);

    UpdaterInstall reference;
    reference.write("common/Update/UpdateConfig.xml", configuration);
    // The reference tree needs the release signer's certificate, or its own publishing step would
    // refuse the list signed with that key.
    reference.write("common/Update/Signers/release.pem", readFile(workstation.keys.folder("signers") + "/release.pem"));
    for (const Item& item : update.after) {
        // Turns a manifest path into one below the root: "\plugin\inventor\menu.mnu" loses its
        // first character and becomes "plugin/inventor/menu.mnu".
        std::string relative = item.relativePath.substr(1);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        // The configuration names no such group, so its files are left out of the reference tree.
        if (item.group != "GlobalCommon")
            reference.write(relative, item.content);
    }
    ScriptedAnswerer answers;
    // The first answer belongs to the generation of the manifest, the other two to the upload's
    // question and its closing message.
    for (const QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok})
        answers.push(press(button));
    const auto dialog = dialogOf(reference, workstation);
    dialog->findChild<QPushButton*>("1006")->click();
    // Signed between the two clicks, while the window is open: publishing refuses an unsigned
    // tree, so the window must look at the list when the upload starts and not when it is created.
    ASSERT_EQ(workstation.keys.signTree("release", reference.root()), 0);
    dialog->findChild<QPushButton*>("1004")->click();
    ASSERT_EQ(answers.records().size(), 3);
    EXPECT_TRUE(answers.records().at(2).texts.contains(QStringLiteral("集成更新完成！")));

    // The exit code 102 reports that an update was carried out.
    EXPECT_EQ(workstation.run("1002").exitCode, 102);
    // Compares the plugin folders alone; the two update folders hold files of their own and need
    // not be equal.
    EXPECT_EQ(UpdateScenario::hashOf(workstation.install.root("plugin")), UpdateScenario::hashOf(reference.root("plugin")));
}

} // namespace
