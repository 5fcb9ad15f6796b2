#pragma once
#include "Freshet/engine/UpdateRequest.h"
#include "Freshet/engine/UpdaterFiles.h"
#include "Freshet/manifest/FileManifest.h"
#include "Freshet/transfer/FtpTransfer.h"

#include <QString>
#include <QStringList>

class CProgressDlg;
class SignedCodeList;

// Publishes a reference workstation's installed files to the FTP update
// tree, the reverse of an update: PrepareUpload, DecideUploads, then
// UploadLocalChanges. The server's account is the one FtpTransfer holds.
//
// Nothing goes up unless the tree's signed list (SignedCodeList) is there,
// is not older than a list the server already holds, and the item policy
// (ItemPolicy) admits every item with it, as a workstation would. The files go up first, then the list; the server's manifest, with their entries written
// into a copy of it, goes last, under a temporary name renamed into place.
// A run that fails on the way leaves the server's manifest as it was, so
// clients never see entries whose files are not there (the files already
// sent stay and are sent again next time).
class UploadSession {
public:
    UploadSession(UpdaterFiles files, const QString& programPath);

    // The server's manifest fetched into the work folder, both manifests
    // loaded, the install root known.
    bool PrepareUpload();
    // True when there is anything to upload.
    bool DecideUploads();
    // The whole upload, the server's manifest included.
    bool UploadLocalChanges();

    // Items whose local file is newer than the server's.
    const QStringList& changedItems() const { return m_changed; }
    // Items the server lacks or has under another path.
    const QStringList& newItems() const { return m_new; }

    // What the administrator is shown when a transfer failed.
    static QString failureText(const FtpTransfer::Failure& failure);

private:
    bool uploadItems(const QStringList& keys, bool changed, CProgressDlg& progress);
    bool uploadItem(const QString& key, bool changed);
    bool codeListAdmitsAll();
    bool serverListsAreNotNewer(const SignedCodeList& list);
    QStringList codeListFolders();
    bool publishCodeList();
    bool publishManifest();
    QString remotePath(const QString& relativePath);
    QString remoteUpdateFolder();
    QString manifestRemotePath();

    UpdaterFiles m_files;
    UpdateRequest m_request;
    QString m_programPath;
    QString m_root;
    QString m_remoteCopy;
    FileManifest m_local;
    FileManifest m_remote;
    QStringList m_changed;
    QStringList m_new;
};
