#pragma once
#include "Freshet/UpdateRequest.h"

#include <QString>

// The files beside the updater's program: the manifest, the configuration,
// the texts, the log and the download folder.
class UpdaterFiles {
public:
    // `programFolder` empty: the folder of the running program.
    explicit UpdaterFiles(QString programFolder = {});

    const QString& programFolder() const { return m_folder; }
    QString manifest() const { return path("settings.ini"); }
    QString configuration() const { return path("UpdateConfig.xml"); }
    QString texts() const { return path("Updater_res.ini"); }
    QString log() const { return path("LogUpdate.txt"); }
    QString downloads() const { return path("TempUpdate"); }
    // The lock that lets one run at a time use the install: "UpdateLock" in
    // `workFolder`, which is created when missing.
    static QString runLockIn(const QString& workFolder);
    // The accepted signers of downloaded programs and modules ("*.pem").
    QString signers() const { return path("Signers"); }
    // The signed list of the tree's files that publishing puts beside the
    // server's manifest (made by the codesign tool).
    QString codeList() const { return path("CodeList.sig"); }

    // The text under `key` in section "IDS_STRING" of the texts file (at
    // most 1023 characters); empty without file, key or value.
    QString LoadResText(const QString& key) const;
    // The FTP root folder of this run, kept in `request` once found: the
    // configuration's, with "/client" behind it for the CAD name "CAPP"
    // (exactly); empty when the configuration does not load.
    QString GetFtpRootFolder(UpdateRequest& request) const;

private:
    QString path(const char* name) const;

    QString m_folder;
};
