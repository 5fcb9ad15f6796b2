/*
 * Builds both sides of an update test from lists of items: an install tree on disk and an update
 * tree on the test FTP server, each with a manifest generated from the same list as its files. A
 * test first installs one list and offers another, then runs the updater against this server's
 * port, and compares hashes of the tree taken before and after. Offering means serving and then
 * signing, so serving alone leaves an earlier signed list in place. The keys and the signed
 * modules are shared by the whole process, which keeps hashes comparable between scenarios.
 */
#include "UpdateScenario.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <filesystem>
#include <map>

using kelto::testing::readFile;

namespace {

// Keeps the leading separator: "\plugin\a.lsp" becomes "/plugin/a.lsp". Callers therefore cut it
// off first or put a bare folder name in front.
std::string toSlashes(std::string path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

const kelto::testing::SigningKeys& processKeys()
{
    // Built by the first scenario and kept until the process ends, so the reference each scenario
    // holds stays valid.
    static const kelto::testing::SigningKeys keys;
    return keys;
}

} // namespace

UpdateScenario::UpdateScenario(const std::string& program, UpdaterInstall::Layout layout)
    : keys(processKeys()), install(program, layout)
{
    namespace fs = std::filesystem;
    fs::create_directories(install.updateFolder("Signers"));
    // Only this key is copied in, so a signature by "stranger" comes from a signer the install
    // does not accept.
    fs::copy_file(keys.folder("signers") + "/release.pem", install.updateFolder("Signers/release.pem"));
    // The root folder "/plm" must match the "plm" prefix under which served() and
    // signOfferedTree() place their files.
    writeBesideProgram("UpdateConfig.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                  "  <groups><group name=\"GlobalCommon\"><path>\\common\\shared\\</path></group></groups>\n"
                  "  <ftp><rootfolder>/plm</rootfolder></ftp>\n</root>\n");
}

std::string UpdateScenario::manifestText(const std::vector<Item>& items)
{
    // Keeps the groups in order of first appearance, which the sorted map would lose: items of
    // groups B, A, B give FileGroup_001=B and FileGroup_002=A, with ItemNum=2 in B's section.
    std::vector<std::string> groups;
    std::map<std::string, std::vector<const Item*>> members;
    for (const Item& item : items) {
        if (!members.count(item.group))
            groups.push_back(item.group);
        members[item.group].push_back(&item);
    }
    std::string text = "[Summary]\r\nItemNum=" + std::to_string(groups.size()) + "\r\n";
    for (std::size_t at = 0; at < groups.size(); ++at)
        text += QStringLiteral("FileGroup_%1=").arg(at + 1, 3, 10, QLatin1Char('0')).toStdString() + groups[at] + "\r\n";
    for (const std::string& group : groups) {
        text += "[" + group + "]\r\nItemNum=" + std::to_string(members[group].size()) + "\r\n";
        int number = 0;
        for (const Item* item : members[group]) {
            // Numbers restart at 001 in each group and are padded to three digits, so the first
            // item of "GlobalCommon" gets the keys GlobalCommon_File_001 and
            // GlobalCommon_File_001_Time. Names and paths go in unescaped, which lets tests write
            // malformed ones.
            const std::string key = group + QStringLiteral("_File_%1").arg(++number, 3, 10, QLatin1Char('0')).toStdString();
            text += key + "=" + item->relativePath + "\r\n" + key + "_Time=" + item->time + "\r\n";
        }
    }
    return text;
}

void UpdateScenario::writeBesideProgram(const std::string& name, const std::string& content) const
{
    install.write(install.programFolder().empty() ? name : install.programFolder() + "/" + name, content);
}

std::string UpdateScenario::installedFile(const Item& item) const
{
    // Drops the leading separator to get a path relative to the root; an empty relativePath would
    // make substr throw.
    return install.root(toSlashes(item.relativePath.substr(1)));
}

void UpdateScenario::installed(const std::vector<Item>& items) const
{
    for (const Item& item : items)
        install.write(toSlashes(item.relativePath.substr(1)), item.content);
    writeBesideProgram("settings.ini", manifestText(items));
}

void UpdateScenario::offered(const std::vector<Item>& items, bool rootFolderManifest) const
{
    // Signing comes last because the list covers the bytes present at that moment; a file put on
    // the server later no longer matches it.
    served(items, rootFolderManifest);
    signOfferedTree("release", rootFolderManifest);
}

void UpdateScenario::served(const std::vector<Item>& items, bool rootFolderManifest) const
{
    for (const Item& item : items)
        server.put("plm" + toSlashes(item.relativePath), item.content);
    server.put(rootFolderManifest ? "plm/settings.ini" : "plm/common/Update/settings.ini", manifestText(items));
}

void UpdateScenario::signInstalledTree() const
{
    ASSERT_EQ(keys.signTree("release", install.root()), 0);
}

void UpdateScenario::signOfferedTree(const char* keyName, bool rootFolderManifest) const
{
    namespace fs = std::filesystem;
    const std::string tree = server.home("plm");
    // A failed assertion returns from this helper only; the calling test records the failure but
    // runs on.
    ASSERT_EQ(keys.signTree(keyName, tree), 0);
    if (rootFolderManifest)
        fs::copy_file(tree + "/common/Update/CodeList.sig", tree + "/CodeList.sig", fs::copy_options::overwrite_existing);
}

// Signed once per body and key: signing is deterministic, and the kill tests
// build many scenarios of the same files.
std::string UpdateScenario::nativeCode(const std::string& body, const char* keyName) const
{
    // Sharing this cache between scenarios is right only because they all sign with the same
    // processKeys().
    static std::map<std::pair<std::string, std::string>, std::string> signedBodies;
    const auto key = std::make_pair(body, std::string(keyName));
    const auto found = signedBodies.find(key);
    if (found != signedBodies.end())
        return found->second;
    kelto::testing::TempDir dir;
    // The literal is split because E is a hex digit: unsplit, the escape would run on and swallow
    // it.
    const std::string file = dir.write("module", "\x7f" "ELF" + body);
    if (*keyName)
        keys.sign(keyName, file);
    return signedBodies[key] = readFile(file);
}

QStringList UpdateScenario::arguments(const QString& flag, const QString& cadName, const QString& version) const
{
    return {"<Cmd_Flag>" + flag + "</Cmd_Flag>",
            "<CAD_Name>" + cadName + "</CAD_Name>",
            "<CAD_Version>" + version + "</CAD_Version>",
            "<FTP_Server>127.0.0.1</FTP_Server>",
            "<FTP_Port>" + QString::number(server.port()) + "</FTP_Port>",
            QStringLiteral("<FTP_User>%1</FTP_User>").arg(kelto::testing::FtpServerProcess::kUser),
            QStringLiteral("<FTP_Pwd>%1</FTP_Pwd>").arg(kelto::testing::FtpServerProcess::kPassword)};
}

UpdaterInstall::Run UpdateScenario::run(const QString& flag, const QString& cadName, const QStringList& environment)
{
    return install.run(arguments(flag, cadName), {}, environment);
}

std::string UpdateScenario::hashOf(const std::string& folder, const QStringList& leftOut)
{
    const QDir root(QString::fromStdString(folder));
    QStringList files;
    // Without FollowSymlinks the iterator does not descend into linked folders. Only files are
    // listed, so an added or removed empty folder leaves the hash unchanged.
    QDirIterator entries(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString relative = root.relativeFilePath(entries.next());
        // Leaves out an exact name or everything below it: "TempUpdate" drops "TempUpdate/x" but
        // keeps "TempUpdate2".
        if (!leftOut.contains(relative) && !std::any_of(leftOut.begin(), leftOut.end(), [&](const QString& out) {
                return relative.startsWith(out + QLatin1Char('/'));
            }))
            files << relative;
    }
    // The iterator promises no order, so equal trees could hash differently without sorting.
    files.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& relative : files) {
        QFile file(root.filePath(relative));
        file.open(QIODevice::ReadOnly);
        // The NUL and the fixed-length digest mark where each name and content ends, so bytes
        // cannot shift between them unnoticed.
        hash.addData(relative.toUtf8() + '\0' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return hash.result().toHex().toStdString() + " (" + std::to_string(files.size()) + " files)";
}

std::string UpdateScenario::treeHash() const
{
    // hashOf() compares paths relative to the root, so the names need the program folder in front,
    // or nothing when it is empty. The local settings.ini is not left out: a changed manifest
    // changes the hash.
    const QString folder = QString::fromStdString(install.programFolder().empty() ? "" : install.programFolder() + "/");
    return hashOf(install.root(), {folder + "TempUpdate", folder + "LogUpdate.txt", folder + "CodeList.sig"});
}

QStringList UpdateScenario::workFiles() const
{
    QStringList left;
    const QDir work(QString::fromStdString(install.updateFolder("TempUpdate")));
    // Looks at the top level only, so a leftover folder is reported once by its name. A work
    // folder that does not exist gives an empty list too.
    QDirIterator entries(work.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString name = work.relativeFilePath(entries.next());
        if (name != QLatin1String("settings.ini") && name != QLatin1String("Updater")
            && name != QLatin1String("UpdateLock"))
            left << name;
    }
    return left;
}

SmallUpdate::SmallUpdate(const UpdateScenario& scenario)
{
    using Item = UpdateScenario::Item;
    const std::string oldModule = scenario.nativeCode("old module", "release");
    const std::string newModule = scenario.nativeCode("new module", "release");
    // Tests rely on the order: the unchanged script first, the menu at index 1, the signed module
    // last in both lists.
    before = {Item{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kOld, "a"},
              Item{"Inventor_Common", "\\plugin\\inventor\\menu.mnu", UpdateScenario::kOld, "old menu"},
              Item{"Inventor_2018", "\\plugin\\inventor2018\\InventorAddin.so", UpdateScenario::kOld, oldModule}};
    after = {Item{"GlobalCommon", "\\common\\shared\\a.lsp", UpdateScenario::kOld, "a"},
             Item{"Inventor_Common", "\\plugin\\inventor\\menu.mnu", UpdateScenario::kNew, "new menu"},
             Item{"Inventor_Common", "\\plugin\\inventor\\new\\b.lsp", UpdateScenario::kNew, "new b"},
             Item{"Inventor_2018", "\\plugin\\inventor2018\\InventorAddin.so", UpdateScenario::kNew, newModule}};
}

SmallUpdate offerSmallUpdate(const UpdateScenario& scenario)
{
    SmallUpdate update(scenario);
    scenario.installed(update.before);
    scenario.offered(update.after);
    return update;
}

void renameGroups(std::vector<UpdateScenario::Item>& items, const std::string& from, const std::string& to)
{
    for (UpdateScenario::Item& item : items) {
        // Searching backwards from position 0 makes this a prefix test: from "Inventor" to "Other"
        // turns "Inventor_2018" into "Other_2018" and leaves "GlobalCommon" alone.
        if (item.group.rfind(from, 0) == 0)
            item.group = to + item.group.substr(from.size());
    }
}
