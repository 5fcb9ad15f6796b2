#include "installer/setup/work/InstallRollback.h"

#include "installer/setup/files/QRegedit.h"
#include "installer/setup/files/QToolkit.h"
#include "platform/win/RegistryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;

// The highest level of `key` that does not exist yet, empty when the key is there.
std::string highestMissingLevel(const RegistryStore& store, const std::string& key)
{
    std::string path;
    for (const QString& level : QString::fromStdString(key).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        path += (path.empty() ? "" : "\\") + level.toStdString();
        if (store.keyExists(kRoot, path) == RegistryStatus::NotFound)
            return path;
    }
    return {};
}

// A file the failed step never replaced needs only its permissions back, and
// may lie in a folder where it could not be written again.
bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    return first.size() == second.size() && first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly)
        && first.readAll() == second.readAll();
}

} // namespace

QString InstallRollback::keptCopyFolder()
{
    if (!m_kept)
        m_kept = std::make_unique<QTemporaryDir>();
    return m_kept->isValid() ? m_kept->path() + QLatin1Char('/') : QString();
}

bool InstallRollback::keepFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        m_changes.push_back({Kind::PlacedFile, path});
        return true;
    }
    // A folder in a file's place makes the copy itself fail; nothing changes.
    if (info.isDir())
        return true;
    const QString folder = keptCopyFolder();
    const QString copy = folder + QString::number(++m_keptCount);
    if (folder.isEmpty() || !QFile::copy(path, copy)) {
        if (error)
            *error = QCoreApplication::translate("InstallRollback", "Could not keep a copy of:") + path;
        return false;
    }
    Change kept{Kind::KeptFile, path, copy};
    // The owner's, group's and others' bits: the "user" ones say what this
    // process may do and would set the owner's on the way back.
    kept.permissions = info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    m_changes.push_back(std::move(kept));
    return true;
}

void InstallRollback::noteFolder(const QString& folder)
{
    QStringList ancestors;
    QToolkit::ancestorPaths(ancestors, QDir::cleanPath(folder) + QLatin1Char('/'));
    for (const QString& level : ancestors) {
        if (!QFileInfo::exists(level))
            m_changes.push_back({Kind::MadeFolder, level});
    }
}

void InstallRollback::noteRemovedFolder(const QString& folder)
{
    m_changes.push_back({Kind::RemovedFolder, folder});
}

void InstallRollback::noteRegisteredModule(const QString& module)
{
    m_changes.push_back({Kind::RegisteredModule, module});
}

void InstallRollback::keepValue(const std::string& key, const std::string& name)
{
    const RegistryStore store;
    Change change{Kind::RegistryValue};
    change.key = key;
    change.name = name;
    change.madeKey = highestMissingLevel(store, key);
    RegistryData data;
    if (change.madeKey.empty() && store.readValue(kRoot, key, name, data) == RegistryStatus::Ok)
        change.earlier = data;
    m_changes.push_back(std::move(change));
}

void InstallRollback::forgetLastChange()
{
    if (!m_changes.empty())
        m_changes.pop_back();
}

QStringList InstallRollback::takeBack()
{
    QStringList left;
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
        const QString stayed = undo(*change);
        if (!stayed.isEmpty())
            left.append(stayed);
    }
    clear();
    return left;
}

void InstallRollback::clear()
{
    m_changes.clear();
    m_kept.reset();
    m_keptCount = 0;
}

QString InstallRollback::undo(const Change& change) const
{
    const QToolkit& toolkit = QToolkit::instance();
    switch (change.kind) {
    case Kind::PlacedFile:
        toolkit.deleteFile(change.path);
        return QFileInfo::exists(change.path) ? change.path : QString();
    case Kind::KeptFile:
        return (sameBytes(change.keptCopy, change.path) || toolkit.copyFile(change.keptCopy, change.path))
                && QFile::setPermissions(change.path, change.permissions)
            ? QString()
            : change.path;
    case Kind::MadeFolder:
        toolkit.removeEmptyDirTree(change.path);
        return QFileInfo::exists(change.path) ? change.path : QString();
    case Kind::RemovedFolder:
        return toolkit.makePath(change.path) ? QString() : change.path;
    case Kind::RegisteredModule:
        return QRegedit::instance().runRegsvr32({QStringLiteral("/u"), QStringLiteral("/s"), change.path})
            ? QString()
            : change.path;
    case Kind::RegistryValue:
        return undoRegistryValue(change);
    }
    return QString();
}

QString InstallRollback::undoRegistryValue(const Change& change) const
{
    RegistryStore store;
    const RegistryStatus status = change.earlier
        ? store.setValue(kRoot, change.key, change.name, *change.earlier)
        : store.deleteValue(kRoot, change.key, change.name);
    const bool keyGone = change.madeKey.empty() || store.deleteKey(kRoot, change.madeKey) != RegistryStatus::Failed;
    if (status != RegistryStatus::Failed && keyGone)
        return QString();
    return QString::fromStdString(change.key + (change.name.empty() ? std::string() : ":" + change.name));
}
