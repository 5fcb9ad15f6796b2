#pragma once
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/setup/work/RegistrySnapshot.h"
#include "platform/win/RegistryTypes.h"

// What one install run changed, noted just before each change, so that a
// run that fails half-way can leave the workstation as it found it: files
// it placed go, files it replaced or deleted come back from copies it kept,
// folders it made go, folders it removed come back, modules it registered
// are unregistered, registry values it wrote get their earlier value back or
// go, and keys it made go. Changes are taken back newest first.
class InstallRollback {
public:
    InstallRollback() = default;
    InstallRollback(const InstallRollback&) = delete;
    InstallRollback& operator=(const InstallRollback&) = delete;

    // Before `path` is written or deleted: moves a file that is there aside
    // in its own folder, where it keeps its bytes, mode and owner and takes
    // no space. False with the reason when it could not; the change must
    // then not be made.
    bool keepFile(const QString& path, QString* error);
    // Before `folder` is made: each level that is missing.
    void noteFolder(const QString& folder);
    // After `folder` was removed.
    void noteRemovedFolder(const QString& folder);
    // After `module` was registered.
    void noteRegisteredModule(const QString& module);
    // Before the value `name` of the HKLM key `key` is written: its earlier
    // state, and the highest level of the key that is missing.
    void keepValue(const std::string& key, const std::string& name);
    // What one module's registration changed in the registry store, from
    // just before to just after it ran, whether it succeeded, failed or was
    // ended: a module may write anything before it fails or hangs. Only that
    // difference is taken back; other programs' writes stay.
    void noteRegistryChange(RegistrySnapshot before, RegistrySnapshot after);
    // The change noted last was refused, so there is nothing to take back.
    void forgetLastChange();

    // Takes every noted change back, newest first, and forgets them; the
    // answer lists what could not be put back.
    QStringList takeBack();
    // Forgets what was noted, and removes the files moved aside: the run succeeded.
    void clear();
    bool isEmpty() const { return m_changes.empty(); }

private:
    enum class Kind { PlacedFile, KeptFile, MadeFolder, RemovedFolder, RegisteredModule, RegistryValue, RegistryChange };
    struct Change {
        Kind kind;
        QString path;
        QString keptCopy;
        std::string key;
        std::string name;
        std::optional<kelto::win::RegistryData> earlier;
        std::string madeKey;
        std::shared_ptr<const RegistrySnapshot> before;
        std::shared_ptr<const RegistrySnapshot> after;
    };

    // A name beside `path` that nothing uses.
    QString asideNameOf(const QString& path);
    // Puts one change back; empty when done, else what stayed.
    QString undo(const Change& change) const;
    QString undoRegistryValue(const Change& change) const;

    std::vector<Change> m_changes;
    int m_keptCount = 0;
};
