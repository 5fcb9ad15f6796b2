#pragma once
#include "UpdaterInstall.h"

#include "SigningKeys.h"
#include "testing/ftpserver/FtpServerProcess.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// An install tree with the updater's test build and an update tree on the
// test FTP server below "/plm", each described by its manifest's items; the
// accepted signer of the install is the key "release".
class UpdateScenario {
public:
    struct Item {
        std::string group;
        std::string relativePath;   // as the manifest writes it ("\a\b.dll")
        std::string time;
        std::string content;
    };
    static constexpr const char* kOld = "2024-01-01/10:00";
    static constexpr const char* kNew = "2025-06-01/12:00";

    explicit UpdateScenario(const std::string& program = UpdaterInstall::testBuild(),
                            UpdaterInstall::Layout layout = UpdaterInstall::Layout::UpdateFolder);

    // The installed files and the local manifest that lists them.
    void installed(const std::vector<Item>& items) const;
    // The update tree's files and its manifest ("/plm/common/Update/settings.ini",
    // or "/plm/settings.ini" for the root folder's manifest), and beside the
    // manifest the tree's list of code signed by "release" through the
    // codesign tool, as an administrator publishes them.
    void offered(const std::vector<Item>& items, bool rootFolderManifest = false) const;
    // The install tree's list of code signed by "release", as an
    // administrator signs a reference workstation's tree before publishing.
    void signInstalledTree() const;
    // The files and the manifest alone, as a server that the administrator
    // did not sign for serves them; an earlier list stays.
    void served(const std::vector<Item>& items, bool rootFolderManifest = false) const;
    // The server's list of code signed afresh with the named key.
    void signOfferedTree(const char* keyName, bool rootFolderManifest = false) const;
    static std::string manifestText(const std::vector<Item>& items);
    // Writes a file beside the updater's program.
    void writeBesideProgram(const std::string& name, const std::string& content) const;
    // An item's file below the install root.
    std::string installedFile(const Item& item) const;
    // The bytes of a program body signed with the named key ("" unsigned).
    std::string nativeCode(const std::string& body, const char* keyName) const;

    // The plug-in mode's command line.
    QStringList arguments(const QString& flag, const QString& cadName = QStringLiteral("Inventor"),
                          const QString& version = QStringLiteral("2018")) const;
    UpdaterInstall::Run run(const QString& flag, const QString& cadName = QStringLiteral("Inventor"),
                            const QStringList& environment = {});
    // Paths and contents of the install tree, without the work folder, the
    // log and the accepted list (signed anew, at another time, in each scenario).
    std::string treeHash() const;
    static std::string hashOf(const std::string& folder, const QStringList& leftOut = {});
    // What is left in the work folder besides the remote manifest's copy, an
    // updater copy and the lock.
    QStringList workFiles() const;

    kelto::testing::FtpServerProcess server;
    // One pair of keys for the whole test program, so that the same files
    // signed in two scenarios are the same bytes.
    const kelto::testing::SigningKeys& keys;
    UpdaterInstall install;
};

// The environment of a run that nobody answers: the shipped updater takes its
// boxes' default answers.
inline const QStringList unattended{QStringLiteral("QT_QPA_PLATFORM=offscreen")};

// The small update most tests run, for Inventor: an unchanged script of
// "GlobalCommon", a changed menu and a new script in a new folder of
// "Inventor_Common", and a changed signed module of "Inventor_2018". The
// running-program check then watches only "inventor.exe", which no test
// starts: a change of "GlobalCommon" would watch every CAD program, also
// those that other tests run at the same time on the machine.
struct SmallUpdate {
    std::vector<UpdateScenario::Item> before;
    std::vector<UpdateScenario::Item> after;
    explicit SmallUpdate(const UpdateScenario& scenario);
};

// The small update installed in the scenario's tree ("before") and offered by its server ("after").
SmallUpdate offerSmallUpdate(const UpdateScenario& scenario);
// Renames the groups whose names begin with `from`.
void renameGroups(std::vector<UpdateScenario::Item>& items, const std::string& from, const std::string& to);
