#pragma once
#include "Freshet/commit/StagedCommit.h"
#include "Freshet/engine/UpdateRequest.h"
#include "Freshet/engine/UpdaterFiles.h"
#include "Freshet/manifest/FileManifest.h"
#include "Freshet/orcad/DeploLoftquill.h"
#include "Freshet/trust/SignedCodeList.h"

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

class CProgressDlg;
class ItemPolicy;

// Brings the installed files of the selected groups up to the state of the
// FTP update tree: PrepareUpdate, DecideUpdates, RunUpdate (for OrCAD then
// DeployScripts), then FinishUpdate once the run stands, or RollbackUpdate.
//
// A run stages everything first: it needs the signed list of the tree's
// files beside the server's manifest, signed by an accepted signer (the
// "*.pem" keys in "Signers" beside the program) and not before the newest
// list this installation accepted; every file is downloaded below the work
// folder "TempUpdate" and judged by the item policy (ItemPolicy); the new
// local manifest is written into a copy. Only when all of that succeeded are
// the files moved in place through the journaled commit (StagedCommit), the
// accepted list and the manifest last; anything that fails before leaves the
// tree untouched.
class UpdateEngine {
public:
    UpdateEngine(UpdaterFiles files, UpdateRequest& request, QString programPath);

    // What one run may stage in all, beside the limit of each download.
    static constexpr qint64 kDefaultLargestRun = qint64(4) << 30;
    static void setLargestRun(qint64 bytes) { s_largestRun = bytes; }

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
    // The journal an earlier run may have left.
    QString journalPath() const { return m_commit.journalPath(); }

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
    bool fetchCodeList(QString& reason);
    bool downloadAll(CProgressDlg& progress);
    bool stageItem(const ItemPolicy& policy, const QString& key, bool changed);
    bool stageManifest(QString& staged);
    void addToJournal(UpdateJournal& journal, const QString& top, const QString& target, const QString& staged) const;
    UpdateJournal journalFor(const QString& stagedManifest) const;
    QString remotePath(const QString& relativePath);
    void writeLog() const;

    UpdaterFiles m_files;
    UpdateRequest& m_request;
    QString m_programPath;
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
    qint64 m_stagedBytes = 0;
    static inline qint64 s_largestRun = kDefaultLargestRun;
    std::optional<SignedCodeList> m_codeList;
    QString m_stagedCodeList;
};
