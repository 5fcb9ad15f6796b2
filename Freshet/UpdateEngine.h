#pragma once
#include "Freshet/DeploLoftquill.h"
#include "Freshet/FileManifest.h"
#include "Freshet/SignedCodeList.h"
#include "Freshet/StagedCommit.h"
#include "Freshet/UpdateRequest.h"
#include "Freshet/UpdaterFiles.h"

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

class CProgressDlg;

// Brings the installed files of the selected groups up to the state of the
// FTP update tree: PrepareUpdate, DecideUpdates, RunUpdate (for OrCAD then
// DeployScripts), then FinishUpdate once the run stands, or RollbackUpdate.
//
// A run stages everything first: every file is downloaded below the work
// folder "TempUpdate", every native program or module must carry the
// signature of an accepted signer (the "*.pem" keys in "Signers" beside the
// program), every file must be what the signed list of code beside the
// server's manifest says (SignedCodeList), and the new local manifest is
// written into a copy. Nothing below the updater's own folder is written but
// the updater copy (in the work folder) and the manifest, so no update
// changes the keys or the configuration. Only when all
// of that succeeded are the files moved in place through the journaled
// commit (StagedCommit), the manifest last; anything that fails before
// leaves the tree untouched.
class UpdateEngine {
public:
    UpdateEngine(UpdaterFiles files, UpdateRequest& request, QString programPath);

    // The FTP settings (plug-in mode), the remote manifest fetched, both
    // manifests loaded, the install root known.
    bool PrepareUpdate();
    // True when there is anything to download.
    bool DecideUpdates();
    bool RunUpdate();
    // Puts the OrCAD plug-in's scripts in place as part of the run's commit.
    bool DeployScripts(const ScriptDeployment& deployment);
    bool RollbackUpdate();
    // Drops the backups of a run that stands and logs it.
    bool FinishUpdate();
    // Starts the downloaded updater copy, when it carries an accepted
    // signature, to replace the updater at `runningPath`.
    bool LaunchSelfReplacement(const QString& runningPath) const;
    // Settles a journal that an earlier run left; false when it cannot be.
    bool settleEarlierRun();

    const QString& installRoot() const { return m_root; }
    // The downloaded updater copy in the work folder; empty when none.
    const QString& newUpdaterCopy() const { return m_newUpdaterCopy; }

private:
    struct StagedItem {
        QString target;
        QString staged;
        bool updaterCopy = false;
    };

    QString remoteManifestFolder();
    std::optional<QStringList> selectGroups() const;
    void fetchCodeList();
    bool downloadAll(CProgressDlg& progress);
    bool stageItem(const QString& key, bool changed);
    bool isUpdaterCopy(const QString& relativePath) const;
    static bool isBelowUpdateFolder(const QString& relativePath);
    bool isInstallablePlace(const QString& target) const;
    bool isTrusted(const QString& staged) const;
    bool isSignedByAcceptedSigner(const QString& path) const;
    bool stageManifest(QString& staged);
    void addToJournal(UpdateJournal& journal, const QString& top, const QString& target, const QString& staged) const;
    UpdateJournal journalFor(const QString& stagedManifest) const;
    QString remotePath(const QString& relativePath);
    void writeLog() const;

    UpdaterFiles m_files;
    UpdateRequest& m_request;
    QString m_programName;
    QString m_root;
    QString m_work;
    StagedCommit m_commit;
    FileManifest m_local;
    FileManifest m_remote;
    QStringList m_changed;
    QStringList m_new;
    bool m_globalCommonChanged = false;
    std::vector<StagedItem> m_staged;
    std::set<QString> m_stagedTargets;
    QString m_newUpdaterCopy;
    SignedCodeList m_codeList;
};
