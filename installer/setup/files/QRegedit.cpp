/*
 * Turns the installer's work records into writes, deletions and reads on the registry store, all
 * under the local machine root. Public methods build a full path with storeKey, and the helpers
 * fold the store's status into true or false with a reason. No state is kept between calls: each
 * operation makes its own RegistryStore. When a rollback is given, writes are noted in it one
 * value at a time, so those already made stay noted if a later one is refused.
 */
#include "installer/setup/files/QRegedit.h"

#include "installer/setup/work/InstallRollback.h"
#include "platform/win/RegistryStore.h"


#include <algorithm>

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

const QString kSoftwarePrefix = QStringLiteral("SOFTWARE\\");
const QString kUninstallPrefix = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;

// Both separators are accepted: "Vendor/App" under the software prefix becomes
// "SOFTWARE\Vendor\App".
std::string storeKey(const QString& prefix, const QString& key)
{
    QString path = prefix + key;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.toStdString();
}

// A write or removal succeeded, or there was nothing to remove.
bool reportChange(RegistryStatus status, const std::string& reason, QString* error)
{
    if (status != RegistryStatus::Failed)
        return true;
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}

// A refused write changed nothing (the store replaces its file whole), so
// the rollback forgets it again.
bool setData(const std::string& key, const std::string& name, const RegistryData& data, QString* error,
             InstallRollback* rollback)
{
    // Noted before the write, because afterwards the earlier data is gone.
    if (rollback)
        rollback->keepValue(key, name);
    std::string reason;
    const bool written = reportChange(RegistryStore().setValue(kRoot, key, name, data, &reason), reason, error);
    // The last change is this one, since nothing else is noted between the two calls.
    if (!written && rollback)
        rollback->forgetLastChange();
    return written;
}

bool setString(const std::string& key, const std::string& name, const QString& text, QString* error,
               InstallRollback* rollback)
{
    // A std::string selects the text alternative of RegistryData; a number has to go to setData
    // directly.
    return setData(key, name, text.toStdString(), error, rollback);
}

bool deleteKey(const std::string& key, QString* error)
{
    std::string reason;
    return reportChange(RegistryStore().deleteKey(kRoot, key, &reason), reason, error);
}

// Searches depth first and stops at the first value. A key that has only empty subkeys, or that
// cannot be listed, counts as holding none.
bool holdsAnyValue(const RegistryStore& store, const std::string& key)
{
    std::vector<std::string> names;
    if (store.valueNames(kRoot, key, names) != RegistryStatus::Ok)
        return false;
    if (!names.empty())
        return true;
    // The list is empty at this point, so it can be reused for the subkeys.
    if (store.subkeyNames(kRoot, key, names) != RegistryStatus::Ok)
        return false;
    for (const std::string& subkey : names) {
        if (holdsAnyValue(store, key + "\\" + subkey))
            return true;
    }
    return false;
}

// Gives one text for each kind of data: a number in decimal, a list of strings joined by line
// feeds.
QString textOf(const RegistryData& data)
{
    if (const auto* text = std::get_if<std::string>(&data))
        return QString::fromStdString(*text);
    if (const auto* dword = std::get_if<std::uint32_t>(&data))
        return QString::number(*dword);
    QStringList lines;
    // What remains must be the list of strings; std::get throws for another alternative.
    for (const std::string& line : std::get<std::vector<std::string>>(data))
        lines.append(QString::fromStdString(line));
    return lines.join(QLatin1Char('\n'));
}

// The value as the table reads it: "error" when it is missing.
QString readText(const std::string& key, const std::string& name)
{
    RegistryData data;
    if (RegistryStore().readValue(kRoot, key, name, data) != RegistryStatus::Ok)
        return QStringLiteral("error");
    return textOf(data);
}

} // namespace

QRegedit& QRegedit::instance()
{
    static QRegedit regedit;
    return regedit;
}

bool QRegedit::writeInstallDir(const WorkFilePair& entry, QString* error, InstallRollback* rollback) const
{
    if (entry.first.isEmpty())
        return true;
    return setString(storeKey(kSoftwarePrefix, entry.first), "InstallDir", entry.second, error, rollback);
}

bool QRegedit::writeUninstallEntry(const UninstallEntry& entry, QString* error, InstallRollback* rollback) const
{
    if (entry.key.isEmpty())
        return true;
    const std::string key = storeKey(kUninstallPrefix, entry.key);
    // Holds pointers into the entry instead of copies, which is fine because the table does not
    // outlive the call.
    const std::pair<const char*, const QString*> values[] = {
        {"DisplayIcon", &entry.displayIcon},       {"DisplayName", &entry.displayName},
        {"DisplayVersion", &entry.displayVersion}, {"Publisher", &entry.publisher},
        {"InstallDir", &entry.installDir},         {"ComponentDir", &entry.componentDir},
        {"UninstallString", &entry.uninstallString}};
    for (const auto& [name, text] : values) {
        // The first refusal ends the loop. Values written before it stay in the registry, and
        // undoing them is left to the rollback.
        if (!setString(key, name, *text, error, rollback))
            return false;
    }
    return true;
}

// The empty name is the key's default value, which the Windows build reached
// through the name "Default".
bool QRegedit::createKey(const WorkFilePair& entry, QString* error, InstallRollback* rollback) const
{
    if (entry.first.isEmpty())
        return true;
    // The key comes into being through this write; there is no separate step that creates it.
    return setString(storeKey(kSoftwarePrefix, entry.first + QLatin1Char('\\') + entry.second), "", QString(), error,
                     rollback);
}

bool QRegedit::setValue(const RegistryValue& value, QString* error, InstallRollback* rollback) const
{
    if (value.keyPath.isEmpty())
        return true;
    const std::string key = storeKey(kSoftwarePrefix, value.keyPath);
    const std::string name = value.name.toStdString();
    // The kind decides which field counts, text or dword. Any other kind writes nothing and still
    // succeeds.
    switch (value.kind) {
    case RegistryValue::String:
        return setString(key, name, value.text, error, rollback);
    case RegistryValue::Dword:
        // The cast selects the 32-bit number alternative of RegistryData.
        return setData(key, name, static_cast<std::uint32_t>(value.dword), error, rollback);
    default:
        return true;
    }
}

// Removals take no rollback, so what they delete is not noted anywhere here.
bool QRegedit::removeValue(const RegistryValue& value, QString* error) const
{
    if (value.keyPath.isEmpty())
        return true;
    std::string reason;
    const RegistryStatus status = RegistryStore().deleteValue(kRoot, storeKey(kSoftwarePrefix, value.keyPath),
                                                              value.name.toStdString(), &reason);
    return reportChange(status, reason, error);
}

bool QRegedit::removeKey(const WorkFilePair& entry, QString* error) const
{
    // The subkey is the part tested: without it the path would name only the parent, and the
    // deletion would take the parent with everything below it.
    if (entry.second.isEmpty())
        return true;
    return deleteKey(storeKey(kSoftwarePrefix, entry.first + QLatin1Char('\\') + entry.second), error);
}

bool QRegedit::clearInstallDirKey(const WorkFilePair& entry, QString* error) const
{
    // An empty key would leave the bare software prefix as the target of a recursive deletion.
    if (entry.first.isEmpty())
        return true;
    return deleteKey(storeKey(kSoftwarePrefix, entry.first), error);
}

bool QRegedit::removeUninstallEntry(const UninstallEntry& entry, QString* error) const
{
    // As above, an empty key would aim the deletion at the whole list of installed programs.
    if (entry.key.isEmpty())
        return true;
    return deleteKey(storeKey(kUninstallPrefix, entry.key), error);
}

bool QRegedit::readValue(QString& text, const QString& key, const QString& name) const
{
    if (key.isEmpty())
        return true;
    const std::string path = storeKey(kSoftwarePrefix, key);
    if (!holdsAnyValue(RegistryStore(), path))
        return false;
    text = readText(path, name.toStdString());
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // readText reports a missing value with this word, so it decides the answer here.
    return text.compare(QLatin1String("error"), Qt::CaseInsensitive) != 0;
}

bool QRegedit::readInstalledInfo(const QString& key, QString& installDir, QString& componentDir) const
{
    if (key.isEmpty())
        return true;
    const RegistryStore store;
    // "Vendor/App" splits into the level "Vendor", checked in the loop, and the last part "App",
    // whose values are read. The key is copied because replace works in place.
    QStringList levels = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    const QString last = levels.takeLast();
    // The trailing backslash is dropped because one is put before each level below.
    std::string path = kUninstallPrefix.chopped(1).toStdString();
    for (const QString& level : levels) {
        std::vector<std::string> subkeys;
        // The status is not needed: a path without subkeys gives an empty list, and the search
        // below then fails.
        store.subkeyNames(kRoot, path, subkeys);
        if (std::find(subkeys.begin(), subkeys.end(), level.toStdString()) == subkeys.end())
            return false;
        path += "\\" + level.toStdString();
    }
    path += "\\" + last.toStdString();
    if (!holdsAnyValue(store, path))
        return false;
    // Both come back as stored, without readValue's change of backslashes. A missing one does not
    // change the answer, so callers must look for "error" themselves.
    installDir = readText(path, "InstallDir");
    componentDir = readText(path, "ComponentDir");
    return true;
}

bool QRegedit::keyExists(const QString& key) const
{
    return holdsAnyValue(RegistryStore(), storeKey(kSoftwarePrefix, key));
}
