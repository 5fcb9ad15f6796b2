// What the shipped updater trusts, against a server that serves whatever it
// likes (FTP is clear text): only files that the administrator's signed list
// names with their bytes, data as code, never an offer without such a list or
// with one older than the newest accepted, never anything below the updater's
// own folder but the updater copy, and never a file in a folder's place.
// Every refusal fails the run with the tree as it was.
#include "UpdateScenario.h"

#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using kelto::testing::readFile;
using Item = UpdateScenario::Item;
namespace fs = std::filesystem;

namespace {

using kelto::testing::operator<<;


// The parts of the updater's folder that decide what it trusts.
std::string updateFolderHash(const UpdateScenario& scenario)
{
    // Unlike treeHash(), this keeps CodeList.sig in the hash, so a refused run that stored a new
    // accepted list would show. The names left out are relative to the update folder and need no
    // prefix.
    return UpdateScenario::hashOf(scenario.install.updateFolder(), {"TempUpdate", "LogUpdate.txt"});
}

std::string strangerKey(const UpdateScenario& scenario)
{
    // This key comes from the "others" folder, while a scenario's constructor installs only
    // release.pem from "signers".
    return readFile(scenario.keys.folder("others") + "/stranger.pem");
}

// Each row spoils an offer that was complete and signed, so the refusal can be traced to that one
// change.
struct RefusalRow {
    const char* name;
    // Changes what the server offers after the small update was offered.
    std::function<void(UpdateScenario&, SmallUpdate&)> serve;
    // Searched for as a substring of the error output, so a row may give a path, a phrase of the
    // message, or both together.
    const char* refused;   // the item the failure names
};

class RefusedOffer : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusedOffer, FailsTheRunAndChangesNothing)
{
    // Runs the shipped program instead of the default test build.
    UpdateScenario scenario(UpdaterInstall::staged());
    SmallUpdate update = offerSmallUpdate(scenario);
    // Must come before the hashes are taken: a row may also write into the install tree, and that
    // file belongs to the state the run has to preserve.
    GetParam().serve(scenario, update);
    const std::string tree = scenario.treeHash();
    const std::string updateFolder = updateFolderHash(scenario);

    const UpdaterInstall::Run run = scenario.run("1002", QStringLiteral("Inventor"), unattended);
    EXPECT_EQ(run.exitCode, 103) << run.errorOutput.toStdString();
    EXPECT_TRUE(run.errorOutput.contains(QString::fromUtf8(GetParam().refused))) << run.errorOutput.toStdString();
    EXPECT_EQ(scenario.treeHash(), tree);
    // treeHash() skips the accepted list, so this second hash is what shows that a refused offer
    // did not replace it.
    EXPECT_EQ(updateFolderHash(scenario), updateFolder);
    EXPECT_EQ(scenario.workFiles(), QStringList());
}

// An item the administrator's list also signs: the place alone refuses it.
std::function<void(UpdateScenario&, SmallUpdate&)> offerAlso(const char* relativePath,
                                                             std::function<std::string(UpdateScenario&)> content)
{
    // The lambda runs long after this call, so it captures by value. For relativePath that copies
    // only the pointer, which therefore has to point to a string literal.
    return [=](UpdateScenario& scenario, SmallUpdate& update) {
        update.after.push_back(Item{"Inventor_Common", relativePath, UpdateScenario::kNew, content(scenario)});
        scenario.offered(update.after);
    };
}

// The server changes a file behind the administrator's list.
std::function<void(UpdateScenario&, SmallUpdate&)> replaceOnServer(const char* relative, const char* content)
{
    // Neither the manifest nor the list is written again, so both still describe the file as it
    // was before the change.
    return [=](UpdateScenario& scenario, SmallUpdate&) { scenario.server.put(relative, content); };
}

// The server adds an item to its manifest that the list does not name.
std::function<void(UpdateScenario&, SmallUpdate&)> serveAlso(const char* relativePath,
                                                             std::function<std::string(UpdateScenario&)> content)
{
    // served() writes the manifest and files without signing, so the list from the small update
    // stays and still covers every item but the added one.
    return [=](UpdateScenario& scenario, SmallUpdate& update) {
        update.after.push_back(Item{"Inventor_Common", relativePath, UpdateScenario::kNew, content(scenario)});
        scenario.served(update.after);
    };
}

std::string oldModule(UpdateScenario& scenario)
{
    // Same body and key as the installed module of SmallUpdate, so the cache returns the same
    // bytes. Its signature is from the accepted signer, which leaves the path or the listed bytes
    // as the reason to refuse it.
    return scenario.nativeCode("old module", "release");
}

// The first four rows are refused for their place although the list names them. The others have
// bytes that differ from the list, items the list does not name, or a list that is missing or
// signed by a stranger. Rows that expect "is not in the signed list" also pin the reason, not just
// the item.
INSTANTIATE_TEST_SUITE_P(
    Offers, RefusedOffer,
    ::testing::Values(
        RefusalRow{"AcceptedKey", offerAlso("\\common\\Update\\Signers\\evil.pem", strangerKey),
                   "\\common\\Update\\Signers\\evil.pem"},
        RefusalRow{"AcceptedKeyInAnotherLetterCase", offerAlso("\\Common\\update\\Signers\\evil.pem", strangerKey),
                   "\\Common\\update\\Signers\\evil.pem"},
        RefusalRow{"Configuration",
                   offerAlso("\\common\\Update\\UpdateConfig.xml",
                             [](UpdateScenario&) { return std::string("<root><ftp><rootfolder>/evil</rootfolder></ftp></root>"); }),
                   "\\common\\Update\\UpdateConfig.xml"},
        RefusalRow{"FileInAFoldersPlace",
                   offerAlso("\\plugin\\inventor\\cache",
                             [](UpdateScenario& scenario) {
                                 // Puts a file at cache/kept.dat so that "cache" is a folder in
                                 // the install, while the offer has a file of that name. The
                                 // newline after the expected path keeps a message about something
                                 // below the folder from matching.
                                 scenario.install.write("plugin/inventor/cache/kept.dat", "kept");
                                 return std::string("flat");
                             }),
                   "\\plugin\\inventor\\cache\n"},
        RefusalRow{"DataOtherThanSigned",
                   [](UpdateScenario& scenario, SmallUpdate& update) {
                       update.after.push_back(
                           Item{"Inventor_Common", "\\plugin\\inventor\\readme.txt", UpdateScenario::kNew, "notes"});
                       scenario.offered(update.after);
                       // Has to follow offered(), which would write "notes" again and sign it. Now
                       // the list holds "notes" and the server sends "other notes".
                       scenario.server.put("plm/plugin/inventor/readme.txt", "other notes");
                   },
                   "\\plugin\\inventor\\readme.txt"},
        RefusalRow{"ScriptOtherThanSigned", replaceOnServer("plm/plugin/inventor/new/b.lsp", "(evil)"),
                   "\\plugin\\inventor\\new\\b.lsp"},
        RefusalRow{"ScriptNotSigned",
                   serveAlso("\\plugin\\inventor\\c.lsp", [](UpdateScenario&) { return std::string("(evil)"); }),
                   "\\plugin\\inventor\\c.lsp"},
        RefusalRow{"ScriptTemplateNotSigned",
                   serveAlso("\\plugin\\inventor\\boot.tcl.tpl", [](UpdateScenario&) { return std::string("exec"); }),
                   "\\plugin\\inventor\\boot.tcl.tpl"},
        RefusalRow{"OldSignedModuleUnderAnotherPath", serveAlso("\\plugin\\inventor\\Other.so", oldModule),
                   "\\plugin\\inventor\\Other.so"},
        RefusalRow{"OldSignedModuleInPlaceOfTheNew",
                   [](UpdateScenario& scenario, SmallUpdate&) {
                       // The path is listed, but with the bytes of "new module", so a valid
                       // signature on the older module is not enough.
                       scenario.server.put("plm/plugin/inventor2018/InventorAddin.so", oldModule(scenario));
                   },
                   "\\plugin\\inventor2018\\InventorAddin.so"},
        RefusalRow{"ListOfAStranger",
                   [](UpdateScenario& scenario, SmallUpdate&) { scenario.signOfferedTree("stranger"); },
                   "no accepted signer signed"},
        RefusalRow{"NoList",
                   [](UpdateScenario& scenario, SmallUpdate&) {
                       fs::remove(scenario.server.home("plm/common/Update/CodeList.sig"));
                   },
                   "no signed list"},
        RefusalRow{"NoListForDataAlone",
                   [](UpdateScenario& scenario, SmallUpdate& update) {
                       // The first item of "after" is the unchanged script with its old time, so
                       // notes.txt is the only new item: even an update of plain data needs a
                       // list.
                       scenario.served({update.after.front(), Item{"Inventor_Common", "\\plugin\\inventor\\notes.txt",
                                                                   UpdateScenario::kNew, "notes"}});
                       // served() leaves the small update's list in place, so it has to be removed
                       // here.
                       fs::remove(scenario.server.home("plm/common/Update/CodeList.sig"));
                   },
                   "no signed list"},
        RefusalRow{"DataNotListed",
                   serveAlso("\\plugin\\inventor\\notes.txt", [](UpdateScenario&) { return std::string("notes"); }),
                   "\\plugin\\inventor\\notes.txt is not in the signed list"},
        RefusalRow{"ServerTrustSettingNotListed",
                   serveAlso("\\common\\platform\\setting\\ServerTrust.ini",
                             [](UpdateScenario&) { return std::string("[Trust]\nCaFile=/tmp/attacker.pem\n"); }),
                   "\\common\\platform\\setting\\ServerTrust.ini is not in the signed list"},
        RefusalRow{"QtConfigurationNotListed",
                   serveAlso("\\common\\platform\\bin\\qt.conf",
                             [](UpdateScenario&) { return std::string("[Paths]\nPlugins=/tmp/anyone\n"); }),
                   "\\common\\platform\\bin\\qt.conf is not in the signed list"}),
    kelto::testing::CaseName());

// Before, a key slipped in as an ordinary item made a stranger's module
// acceptable on the next run.
TEST(UpdateTrust, ModuleOfAnUnknownKeyNeverInstallsWhateverTheRunOrder)
{
    UpdateScenario scenario(UpdaterInstall::staged());
    SmallUpdate update = offerSmallUpdate(scenario);
    const std::string installedModule = readFile(scenario.installedFile(update.before.back()));
    // The administrator's list names this module with its exact bytes; only the key that signed
    // the module itself is not accepted.
    update.after.back().content = scenario.nativeCode("stranger's module", "stranger");
    scenario.offered(update.after);
    EXPECT_EQ(scenario.run("1002", QStringLiteral("Inventor"), unattended).exitCode, 103);

    // Taken after the first refused run, so the comparison below covers the run that offers the
    // key.
    const std::string updateFolder = updateFolderHash(scenario);
    update.after.push_back(
        Item{"Inventor_Common", "\\common\\Update\\Signers\\evil.pem", UpdateScenario::kNew, strangerKey(scenario)});
    scenario.offered(update.after);
    EXPECT_EQ(scenario.run("1002", QStringLiteral("Inventor"), unattended).exitCode, 103);
    EXPECT_EQ(updateFolderHash(scenario), updateFolder);

    // Removes the key, which was added last, and leaves the offer of the first run. Had the second
    // run taken the key in, this third run could accept the module.
    update.after.pop_back();
    scenario.offered(update.after);
    EXPECT_EQ(scenario.run("1002", QStringLiteral("Inventor"), unattended).exitCode, 103);
    EXPECT_EQ(readFile(scenario.installedFile(update.before.back())), installedModule);
    EXPECT_FALSE(fs::exists(scenario.install.updateFolder("Signers/evil.pem")));
}

// A server that kept an older signed list serves it with the older files it
// names, after the workstation accepted a newer one: refused, named.
TEST(UpdateTrust, OlderListAfterANewerOneIsRefused)
{
    UpdateScenario scenario(UpdaterInstall::staged());
    SmallUpdate update = offerSmallUpdate(scenario);
    // Saved now because offering the newer files signs the tree again and replaces this list.
    const std::string olderList = readFile(scenario.server.home("plm/common/Update/CodeList.sig"));
    std::vector<Item> newer = update.after;
    newer[1].time = "2025-09-01/12:00";
    newer[1].content = "newer menu";
    scenario.offered(newer);
    // This run has to succeed, since it is what makes the newer list the accepted one; without
    // that there is nothing for the older list to be older than.
    ASSERT_EQ(scenario.run("1002", QStringLiteral("Inventor"), unattended).exitCode, 102);
    ASSERT_EQ(readFile(scenario.install.root("plugin/inventor/menu.mnu")), "newer menu");
    const std::string tree = scenario.treeHash();

    std::vector<Item> replayed = update.after;
    // Dates the menu after the installed 2025-09-01, so the manifest presents it as newer although
    // its content is the older "new menu".
    replayed[1].time = "2026-01-01/12:00";
    // served() is used because offered() would sign a fresh list. The saved one then replaces the
    // newer list still on the server.
    scenario.served(replayed);
    scenario.server.put("plm/common/Update/CodeList.sig", olderList);
    const UpdaterInstall::Run run = scenario.run("1002", QStringLiteral("Inventor"), unattended);
    EXPECT_EQ(run.exitCode, 103) << run.errorOutput.toStdString();
    // Ties the failure to the age of the list, since exit code 103 alone is also what other
    // refusals give.
    EXPECT_TRUE(run.errorOutput.contains(QStringLiteral("before the list accepted at"))) << run.errorOutput.toStdString();
    EXPECT_EQ(readFile(scenario.install.root("plugin/inventor/menu.mnu")), "newer menu");
    EXPECT_EQ(scenario.treeHash(), tree);
}

} // namespace
