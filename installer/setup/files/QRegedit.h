#pragma once
#include "installer/setup/work/InstallWorkRecords.h"

#include <QString>
#include <QStringList>


class InstallRollback;

// The installer's only way to the registry. Keys are relative to HKLM "SOFTWARE\" or to the
// Windows list of installed programs below it, levels joined by "/" or "\".
// Operations on an empty key do nothing and succeed. Writes and removals
// answer false when the store refused them, with the reason in `error`; a
// removal of what is not there succeeds. A write given a rollback notes each
// value's earlier state in it first.
class QRegedit {
public:
    static QRegedit& instance();
    virtual ~QRegedit() = default;

    // The key's "InstallDir" := the folder (first: key, second: folder).
    bool writeInstallDir(const WorkFilePair& entry, QString* error = nullptr,
                         InstallRollback* rollback = nullptr) const;
    bool writeUninstallEntry(const UninstallEntry& entry, QString* error = nullptr,
                             InstallRollback* rollback = nullptr) const;
    // Creates parent\subkey with an empty default value (first: parent, second: subkey).
    bool createKey(const WorkFilePair& entry, QString* error = nullptr, InstallRollback* rollback = nullptr) const;
    bool setValue(const RegistryValue& value, QString* error = nullptr, InstallRollback* rollback = nullptr) const;
    bool removeValue(const RegistryValue& value, QString* error = nullptr) const;
    // Deletes parent\subkey with everything below it.
    bool removeKey(const WorkFilePair& entry, QString* error = nullptr) const;
    // Deletes the component's key (first) with everything below it.
    bool clearInstallDirKey(const WorkFilePair& entry, QString* error = nullptr) const;
    bool removeUninstallEntry(const UninstallEntry& entry, QString* error = nullptr) const;

    // False (text unchanged) when the key holds no value at any depth; else
    // text := the value with "/" for "\", "error" when there is no such value,
    // and the answer is whether it was there.
    bool readValue(QString& text, const QString& key, const QString& name) const;
    // Follows the key's levels below the installed-programs list with their
    // exact spelling, then reads "InstallDir" and "ComponentDir" ("error" when
    // missing). False when a level is missing or the key holds no value.
    bool readInstalledInfo(const QString& key, QString& installDir, QString& componentDir) const;
    // Whether the key holds at least one value, at any depth.
    bool keyExists(const QString& key) const;

};
