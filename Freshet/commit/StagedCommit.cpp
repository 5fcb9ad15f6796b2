/*
 * Swaps staged files into an install tree by renames, with a journal on disk that says how to undo
 * them. commit writes the journal through record and then moves the files through apply; the
 * caller ends with finish to keep the result or rollBack to undo it. settle does the same for a
 * journal left by an earlier run. The state lives on disk: these methods read the journal again,
 * and putBack tells how far a file got by which of its paths exist. Paths are absolute in memory
 * and anchored in the journal.
 */
#include "Freshet/commit/StagedCommit.h"

#include "Freshet/engine/UpdateSteps.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/ReadFile.h"

#include <QDir>
#include <QFileInfo>

#include <glog/logging.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const QString& path)
{
    return fs::path(path.toStdString());
}

// Whether anything (also a dangling link) stands at the path.
bool present(const QString& path)
{
    // symlink_status does not follow links. A path that cannot be examined for another reason than
    // absence counts as present.
    std::error_code error;
    return fs::symlink_status(pathOf(path), error).type() != fs::file_type::not_found;
}

// A folder is never moved aside: its contents are not the update's to replace.
bool isFolder(const QString& path)
{
    // A link to a folder is not a folder here, so it can be moved aside like a file.
    std::error_code error;
    return fs::symlink_status(pathOf(path), error).type() == fs::file_type::directory;
}

bool renamed(const QString& from, const QString& to, QString* reason = nullptr)
{
    UpdateSteps::step();
    std::error_code error;
    fs::rename(pathOf(from), pathOf(to), error);
    if (error && reason)
        *reason = QStringLiteral("%1 -> %2: %3").arg(from, to, QString::fromStdString(error.message()));
    return !error;
}

bool madeFolder(const QString& folder)
{
    UpdateSteps::step();
    std::error_code error;
    // create_directories also returns false for a folder that exists already, so success is judged
    // by the error alone.
    fs::create_directories(pathOf(folder), error);
    return !error;
}

void removeTree(const QString& path)
{
    if (!present(path))
        return;
    UpdateSteps::step();
    std::error_code error;
    fs::remove_all(pathOf(path), error);
}

} // namespace

// Paths are cleaned because isInside compares them as text. Empty places are dropped: an empty
// folder would make isInside accept any clean absolute path.
StagedCommit::StagedCommit(QString installRoot, QString workFolder, const QStringList& places)
    : m_root(QDir::cleanPath(installRoot)), m_work(QDir::cleanPath(workFolder))
{
    for (const QString& place : places) {
        if (!place.isEmpty())
            m_places << QDir::cleanPath(place);
    }
}

QString StagedCommit::journalPath() const
{
    return m_work + QStringLiteral("/UpdateJournal");
}

QString StagedCommit::stagedFolder() const
{
    return m_work + QStringLiteral("/Staged");
}

// `staged` must lie below stagedFolder(), whose length is cut off: with the work folder "/a/w",
// "/a/w/Staged/bin/x.dll" gives "/a/w/Backup/bin/x.dll".
QString StagedCommit::backupFor(const QString& staged) const
{
    return m_work + QStringLiteral("/Backup") + staged.mid(stagedFolder().size());
}

bool StagedCommit::hasJournal() const
{
    return present(journalPath());
}

// The path must already be clean, which rules out ".." steps that would lead back out. The added
// slash keeps "/opt/app2" from passing as inside "/opt/app"; the folder itself does not count as
// inside.
bool StagedCommit::isInside(const QString& path, const QString& folder) const
{
    return QDir::cleanPath(path) == path && path.startsWith(folder + QLatin1Char('/'));
}

// A journal may only name places of this tree, the places it names that
// this run admits, and this work folder.
bool StagedCommit::names(const UpdateJournal& journal) const
{
    for (const QString& place : journal.places) {
        if (!m_places.contains(place))
            return false;
    }
    // The journal's places can be used here because the loop above has matched each against
    // m_places.
    const auto writable = [&](const QString& path) {
        return isInside(path, m_root) || std::any_of(journal.places.begin(), journal.places.end(), [&](const QString& place) {
                   return isInside(path, place);
               });
    };
    for (const QString& folder : journal.folders) {
        if (!writable(folder))
            return false;
    }
    // The backup path is derived again from the staged one and compared, so a journal cannot send
    // a replaced file anywhere else.
    for (const UpdateJournal::Entry& entry : journal.entries) {
        if (!writable(entry.target) || !isInside(entry.staged, stagedFolder())
            || entry.backup != backupFor(entry.staged) || !isInside(entry.backup, m_work + QStringLiteral("/Backup")))
            return false;
    }
    return true;
}

// The work folder lies inside the root, so it is tried first.
QString StagedCommit::anchored(const QString& path) const
{
    if (path.startsWith(m_work + QLatin1Char('/')))
        return UpdateJournal::kWorkAnchor + path.mid(m_work.size());
    if (path.startsWith(m_root + QLatin1Char('/')))
        return UpdateJournal::kRootAnchor + path.mid(m_root.size());
    return path;
}

// Reverses anchored with the folders of this run: "{root}/bin/a.dll", written under "/opt/app",
// becomes "/srv/app/bin/a.dll" once the tree has moved to "/srv/app". Paths without an anchor stay
// as they are.
QString StagedCommit::resolved(const QString& path) const
{
    if (path.startsWith(UpdateJournal::kWorkAnchor + QLatin1Char('/')))
        return m_work + path.mid(UpdateJournal::kWorkAnchor.size());
    if (path.startsWith(UpdateJournal::kRootAnchor + QLatin1Char('/')))
        return m_root + path.mid(UpdateJournal::kRootAnchor.size());
    return path;
}

// Works on a copy, so record can write anchored paths while apply goes on with the caller's
// absolute ones. The places are left alone, as they lie outside the tree.
UpdateJournal StagedCommit::mapped(UpdateJournal journal, QString (StagedCommit::*map)(const QString&) const) const
{
    for (QString& folder : journal.folders)
        folder = (this->*map)(folder);
    for (UpdateJournal::Entry& entry : journal.entries) {
        entry.target = (this->*map)(entry.target);
        entry.staged = (this->*map)(entry.staged);
        entry.backup = (this->*map)(entry.backup);
    }
    return journal;
}

// None stands for a missing, unreadable, malformed or refused journal alike; callers that must
// tell a missing one apart ask hasJournal.
std::optional<UpdateJournal> StagedCommit::readJournal() const
{
    const auto content = kelto::win::readWholeFile(journalPath().toStdString());
    if (!content || !content->exists)
        return std::nullopt;
    auto journal = UpdateJournal::parse(content->bytes);
    if (!journal)
        return std::nullopt;
    // Anchors are resolved first because names compares absolute paths.
    journal = mapped(std::move(*journal), &StagedCommit::resolved);
    if (!names(*journal))
        return std::nullopt;
    return journal;
}

bool StagedCommit::commit(const UpdateJournal& journal, QString& reason)
{
    return record(journal, reason) && apply(journal, reason);
}

// The whole enlarged journal is written, but only `more` is applied. Applying the earlier entries
// again would move their new files over the backups of the old ones.
bool StagedCommit::commitMore(const UpdateJournal& more, QString& reason)
{
    auto journal = readJournal();
    if (!journal || journal->state != UpdateJournal::State::Committing) {
        reason = QStringLiteral("no update is being committed");
        return false;
    }
    journal->places += more.places;
    journal->folders += more.folders;
    journal->entries.insert(journal->entries.end(), more.entries.begin(), more.entries.end());
    return record(*journal, reason) && apply(more, reason);
}

bool StagedCommit::record(const UpdateJournal& journal, QString& reason) const
{
    // readJournal makes the same check, so a journal that would be refused later is not written
    // now.
    if (!names(journal)) {
        reason = QStringLiteral("the update names places outside the install tree");
        return false;
    }
    std::string error;
    UpdateSteps::step();
    if (!madeFolder(m_work)
        || !kelto::win::writeFileAtomically(journalPath().toStdString(),
                                            mapped(journal, &StagedCommit::anchored).text(), &error)) {
        reason = QStringLiteral("the update journal cannot be written: ") + QString::fromStdString(error);
        return false;
    }
    return true;
}

// Stops at the first failure and leaves the earlier moves in place; rollBack undoes them from the
// journal.
bool StagedCommit::apply(const UpdateJournal& journal, QString& reason) const
{
    for (const QString& folder : journal.folders) {
        if (!madeFolder(folder)) {
            reason = QStringLiteral("folder %1 cannot be created").arg(folder);
            return false;
        }
    }
    for (const UpdateJournal::Entry& entry : journal.entries) {
        if (!moveInPlace(entry, reason))
            return false;
    }
    return true;
}

bool StagedCommit::moveInPlace(const UpdateJournal::Entry& entry, QString& reason) const
{
    // The journal's `existed` flag decides how putBack undoes this file, so a target that appeared
    // or vanished since it was set stops the commit before the file is moved.
    if (present(entry.target) != entry.existed || isFolder(entry.target)) {
        reason = QStringLiteral("%1 changed while the update ran, or is not a file").arg(entry.target);
        return false;
    }
    if (entry.existed
        && (!madeFolder(QFileInfo(entry.backup).absolutePath()) || !renamed(entry.target, entry.backup, &reason)))
        return false;
    // Between the two renames the target is missing. A run killed there leaves the old file in the
    // backup, where putBack finds it.
    return renamed(entry.staged, entry.target, &reason);
}

// Repeatable: a file whose backup is back, or that was never moved, is left.
bool StagedCommit::putBack(const UpdateJournal::Entry& entry) const
{
    if (present(entry.backup))
        return renamed(entry.backup, entry.target);
    if (!entry.existed && !present(entry.staged) && present(entry.target)) {
        UpdateSteps::step();
        std::error_code error;
        return fs::remove(pathOf(entry.target), error);
    }
    return true;
}

bool StagedCommit::rollBack()
{
    const auto journal = readJournal();
    if (!journal) {
        clearWorkFiles();
        return !hasJournal();
    }
    bool restored = true;
    // One failure does not stop the loop, so as many files as possible come back.
    for (auto entry = journal->entries.rbegin(); entry != journal->entries.rend(); ++entry) {
        if (!putBack(*entry)) {
            LOG(WARNING) << "update rollback: " << entry->target.toStdString() << " not restored";
            restored = false;
        }
    }
    // Journal and backups stay, so that a later settle can try again.
    if (!restored)
        return false;
    // Backwards, so that a folder listed after its parent goes first: "a/b", then "a".
    for (auto folder = journal->folders.crbegin(); folder != journal->folders.crend(); ++folder) {
        UpdateSteps::step();
        std::error_code error;
        fs::remove(pathOf(*folder), error);   // only when empty
    }
    // The journal goes first. If the run ends here, the next settle finds none and clears the
    // leftovers.
    removeTree(journalPath());
    dropWorkFiles();
    return true;
}

// Writing the Committed state is the turning point: before it the next settle rolls back, after it
// the new files stand. Backups must therefore not be dropped earlier, and a failed write leaves
// everything needed for rollBack.
bool StagedCommit::finish()
{
    auto journal = readJournal();
    if (!journal)
        return false;
    journal->state = UpdateJournal::State::Committed;
    std::string error;
    UpdateSteps::step();
    if (!kelto::win::writeFileAtomically(journalPath().toStdString(), mapped(*journal, &StagedCommit::anchored).text(),
                                         &error)) {
        LOG(WARNING) << "update journal not marked finished: " << error;
        return false;
    }
    dropWorkFiles();
    removeTree(journalPath());
    return true;
}

bool StagedCommit::settle()
{
    // Files are moved only after a journal is written, so without one the staged files and backups
    // are leftovers.
    if (!hasJournal()) {
        clearWorkFiles();
        return true;
    }
    const auto journal = readJournal();
    if (!journal) {
        LOG(ERROR) << "update journal " << journalPath().toStdString() << " cannot be read; the tree is left as it is";
        return false;
    }
    if (journal->state == UpdateJournal::State::Committed) {
        dropWorkFiles();
        removeTree(journalPath());
        return true;
    }
    return rollBack();
}

void StagedCommit::clearWorkFiles() const
{
    if (!hasJournal())
        dropWorkFiles();
}

// Makes no check of its own: call it only once the backups are no longer needed.
void StagedCommit::dropWorkFiles() const
{
    removeTree(stagedFolder());
    removeTree(m_work + QStringLiteral("/Backup"));
}
