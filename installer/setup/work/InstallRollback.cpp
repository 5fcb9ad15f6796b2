/*
 * Keeps a journal of one run's changes in m_changes and plays it backwards when the run fails. The
 * keep and note methods append one entry per change, each holding just what undo needs for its
 * kind. A run ends in takeBack, which undoes the entries, or in clear, which drops them and
 * deletes the files moved aside; both leave the object ready for another run. Order matters
 * throughout: later entries may rest on earlier ones, and forgetLastChange drops whichever entry
 * is newest.
 */
#include "installer/setup/work/InstallRollback.h"

#include "installer/setup/files/QRegsvr32.h"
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

// keepValue and undoRegistryValue work below this root alone, so a Change needs no root of its
// own.
constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;

// The highest level of `key` that does not exist yet, empty when the key is there.
std::string highestMissingLevel(const RegistryStore& store, const std::string& key)
{
    // Grows the path level by level from the top. With only "SOFTWARE" present, "SOFTWARE\A\B"
    // gives "SOFTWARE\A", the one key whose removal takes everything the write added.
    std::string path;
    for (const QString& level : QString::fromStdString(key).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        path += (path.empty() ? "" : "\\") + level.toStdString();
        if (store.keyExists(kRoot, path) == RegistryStatus::NotFound)
            return path;
    }
    return {};
}

} // namespace

// The counter runs across folders, so the first file kept, "/x/b.dll", becomes
// "/x/.kelto-kept-1-b.dll" and the next one gets 2. The link test is needed because exists() is
// false for a link whose target is missing.
QString InstallRollback::asideNameOf(const QString& path)
{
    const QFileInfo info(path);
    QString aside;
    do {
        aside = info.path() + QStringLiteral("/.kelto-kept-") + QString::number(++m_keptCount) + QLatin1Char('-')
            + info.fileName();
    } while (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink());
    return aside;
}

bool InstallRollback::keepFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // A dangling link counts as something that is there, so it is moved aside rather than noted as
    // an empty place.
    if (!info.exists() && !info.isSymLink()) {
        m_changes.push_back({Kind::PlacedFile, path});
        return true;
    }
    // A folder in a file's place makes the copy itself fail; nothing changes.
    if (info.isDir())
        return true;
    const QString aside = asideNameOf(path);
    QString cause;
    if (!QToolkit::renameOver(path, aside, &cause)) {
        if (error)
            *error = QCoreApplication::translate("InstallRollback", "Could not keep a copy of:") + path
                + QLatin1Char('\n') + cause;
        return false;
    }
    // Noted only after the rename worked, so undo never looks for a copy that was not made.
    m_changes.push_back({Kind::KeptFile, path, aside});
    return true;
}

void InstallRollback::noteFolder(const QString& folder)
{
    QStringList ancestors;
    // The added slash makes the folder itself one of the levels, not only its parents.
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
    // A missing key cannot hold an earlier value, so the read is skipped and `earlier` stays
    // empty, which makes undo delete the value. Of two values written to a new key, only the first
    // notes madeKey; going backwards, the key is therefore deleted after both values.
    change.madeKey = highestMissingLevel(store, key);
    RegistryData data;
    if (change.madeKey.empty() && store.readValue(kRoot, key, name, data) == RegistryStatus::Ok)
        change.earlier = data;
    m_changes.push_back(std::move(change));
}

void InstallRollback::noteRegistryChange(RegistrySnapshot before, RegistrySnapshot after)
{
    Change change{Kind::RegistryChange};
    // A snapshot holds the entries of the whole store, so it is moved in and then shared, which
    // keeps copies of a Change cheap.
    change.before = std::make_shared<const RegistrySnapshot>(std::move(before));
    change.after = std::make_shared<const RegistrySnapshot>(std::move(after));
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
    // Backwards, a file placed in a new folder goes before the folder, which can only be removed
    // once empty. A failure is collected and the loop goes on, so one stuck file does not keep the
    // rest from being undone.
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
        const QString stayed = undo(*change);
        if (!stayed.isEmpty())
            left.append(stayed);
    }
    // A file that could not go back stays aside, named, never deleted.
    m_changes.clear();
    // Starting again at 1 cannot hit a copy that stayed aside, because asideNameOf passes over
    // names in use.
    m_keptCount = 0;
    return left;
}

void InstallRollback::clear()
{
    for (const Change& change : m_changes) {
        if (change.kind == Kind::KeptFile)
            QToolkit::instance().deleteFile(change.keptCopy);
    }
    m_changes.clear();
    m_keptCount = 0;
}

QString InstallRollback::undo(const Change& change) const
{
    const QToolkit& toolkit = QToolkit::instance();
    switch (change.kind) {
    case Kind::PlacedFile:
        return toolkit.deleteFile(change.path) ? QString() : change.path;
    case Kind::KeptFile:
        return QToolkit::renameOver(change.keptCopy, change.path) ? QString() : change.path;
    case Kind::MadeFolder:
        toolkit.removeEmptyDirTree(change.path);
        // Judged by whether the folder is gone: one that still holds something stays and is
        // reported.
        return QFileInfo::exists(change.path) ? change.path : QString();
    case Kind::RemovedFolder:
        return toolkit.makePath(change.path) ? QString() : change.path;
    case Kind::RegisteredModule:
        return QRegsvr32::instance().run({QStringLiteral("/u"), QStringLiteral("/s"), change.path})
            ? QString()
            : change.path;
    case Kind::RegistryValue:
        return undoRegistryValue(change);
    case Kind::RegistryChange:
        // One entry may leave several keys and values behind; they are joined into one text, as
        // undo answers with a single string.
        return RegistrySnapshot::takeBack(*change.before, *change.after).join(QLatin1Char('\n'));
    }
    return QString();
}

QString InstallRollback::undoRegistryValue(const Change& change) const
{
    RegistryStore store;
    const RegistryStatus status = change.earlier
        ? store.setValue(kRoot, change.key, change.name, *change.earlier)
        : store.deleteValue(kRoot, change.key, change.name);
    // The key goes after its value was handled. An empty madeKey means the key was there before
    // and must stay; a key that is already gone counts as done, since only Failed is an error.
    const bool keyGone = change.madeKey.empty() || store.deleteKey(kRoot, change.madeKey) != RegistryStatus::Failed;
    if (status != RegistryStatus::Failed && keyGone)
        return QString();
    return QString::fromStdString(change.key + (change.name.empty() ? std::string() : ":" + change.name));
}
