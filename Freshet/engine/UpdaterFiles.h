#pragma once
#include "Freshet/engine/UpdateRequest.h"
#include "Freshet/trust/UpdateTree.h"

#include <QString>

// The files beside the updater's program: the manifest, the configuration,
// the texts, the log and the download folder.
class UpdaterFiles {
public:
    // `programFolder` empty: the folder of the running program.
    explicit UpdaterFiles(QString programFolder = {});

    const QString& programFolder() const { return m_folder; }
    QString manifest() const { return path(UpdateTree::kManifest); }
    QString configuration() const { return path(UpdateTree::kConfiguration); }
    QString texts() const { return path(UpdateTree::kTexts); }
    QString log() const { return path(UpdateTree::kLog); }
    QString downloads() const { return path(UpdateTree::kWorkFolder); }
    // The lock that lets one run at a time use the install: "UpdateLock" in
    // `workFolder`, which is created when missing.
    static QString runLockIn(const QString& workFolder);
    // Every user who may update the installation opens the lock (less the umask).
    static constexpr int kRunLockMode = 0666;
    // The accepted signers of downloaded programs and modules ("*.pem").
    QString signers() const { return path(UpdateTree::kSigners); }
    // The signed list of the tree's files: on a reference workstation the
    // one publishing puts beside the server's manifest (made by the codesign
    // tool), on a workstation the newest one an update accepted.
    QString codeList() const { return path(UpdateTree::kCodeList); }

    // The text under `key` in section "IDS_STRING" of the texts file (at
    // most 1023 characters); empty without file, key or value.
    QString LoadResText(const QString& key) const;
    // The FTP root folder of this run, kept in `request` once found: the
    // configuration's, with "/client" behind it for the CAD name "CAPP"
    // (exactly); empty when the configuration does not load.
    QString GetFtpRootFolder(UpdateRequest& request) const;
    // The update folder of the server's tree, "/" at its end: where the
    // manifest and the signed list are, for all but the workstations that
    // read them from the root folder.
    QString remoteUpdateFolder(UpdateRequest& request) const;

private:
    QString path(const char* name) const;

    QString m_folder;
};
