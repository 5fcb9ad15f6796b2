/*
 * Turns the record state of a target outside the installation folder into steps of a plan.
 * recordOf reads that state from disk; the step methods then only build lists of folders and file
 * pairs, and apply adds them to the plan for the executing worker. The order of the pairs carries
 * the rule that a record comes before its target and goes after it, so it must survive any change
 * here.
 */
#include "installer/setup/work/OutsideFileRule.h"

#include "installer/setup/files/QToolkit.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folderOf(const QString& file)
{
    return QFileInfo(file).path() + QLatin1Char('/');
}

} // namespace

// `root` must end in a slash, as the record folder's name is appended to it directly.
OutsideFileRule::OutsideFileRule(const QString& root)
    : m_root(root), m_records(root + QStringLiteral("outside-backup/"))
{
}

QString OutsideFileRule::recordPathOf(const QString& target, const QString& suffix) const
{
    // The target's full path is rebuilt below the record folder, so equal file names from
    // different folders do not collide: with root "/opt/k/", "/usr/lib/a.so" and ".bak" give
    // "/opt/k/outside-backup/usr/lib/a.so.bak". Leading slashes go because the record folder
    // already ends in one.
    QString relative = QDir::cleanPath(target);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return m_records + relative + suffix;
}

QString OutsideFileRule::placedRecordOf(const QString& target) const
{
    return recordPathOf(target, QStringLiteral(".placed"));
}

QString OutsideFileRule::savedRecordOf(const QString& target) const
{
    return recordPathOf(target, QStringLiteral(".bak"));
}

bool OutsideFileRule::isOutside(const QString& target) const
{
    // The slash after the cleaned root keeps "/opt/k2/a" from passing as inside "/opt/k". With an
    // empty root nothing counts as outside.
    return !m_root.isEmpty() && !QDir::cleanPath(target).startsWith(QDir::cleanPath(m_root) + QLatin1Char('/'));
}

OutsideFileRule::Record OutsideFileRule::recordOf(const QString& target, const QString& saved) const
{
    // Saved is tested first, so with both records on disk an uninstall puts the old file back
    // instead of merely deleting the target.
    if (QFileInfo::exists(saved))
        return Record::Saved;
    if (QFileInfo::exists(placedRecordOf(target)))
        return Record::Placed;
    return Record::None;
}

QStringList OutsideFileRule::recordFolders(const QString& record) const
{
    QStringList ancestors;
    QToolkit::ancestorPaths(ancestors, record);
    QStringList folders;
    for (const QString& folder : ancestors) {
        // Without this test the installation folder and its parents would be listed along with the
        // record folders.
        if (folder.startsWith(m_records))
            folders.append(folder);
    }
    return folders;
}

OutsideFileRule::Steps OutsideFileRule::installSteps(Record record, bool targetExists, const QString& source,
                                                     const QString& target, const QString& saved,
                                                     const QString& marker) const
{
    Steps steps;
    // With a record the target is already ours or its original is already saved. Saving again
    // would replace the original's copy with our own file, so only the new file is copied.
    if (record != Record::None) {
        steps.files = {{&InstallWorkContent::m_lstFiles4, {source, target}}};
    } else if (targetExists) {
        steps.folders = {{&InstallWorkContent::m_lstDirs2, folderOf(saved)}};
        steps.files = {{&InstallWorkContent::m_lstFiles2, {target, saved}},
                       {&InstallWorkContent::m_lstFiles4, {source, target}}};
    } else {
        const QString placed = placedRecordOf(target);
        steps.folders = {{&InstallWorkContent::m_lstDirs1, folderOf(placed)}};
        // Both pairs share one list, so the marker must stand before the file itself.
        steps.files = {{&InstallWorkContent::m_lstFiles1, {marker, placed}},
                       {&InstallWorkContent::m_lstFiles1, {source, target}}};
    }
    return steps;
}

// The pair (target, record) deletes the record, and is passed over when the
// target stayed (see `CommonThread::execDeleteSteps`).
OutsideFileRule::Steps OutsideFileRule::uninstallSteps(Record record, const QString& installed,
                                                       const QString& target, const QString& saved,
                                                       bool stillPlaced) const
{
    Steps steps;
    QString recordPath;
    if (record == Record::Saved) {
        recordPath = saved;
        steps.files = {{&InstallWorkContent::m_lstFiles3, {saved, target}},
                       {&InstallWorkContent::m_lstFiles4, {target, saved}}};
    } else if (record == Record::Placed) {
        recordPath = placedRecordOf(target);
        steps.files = {{&InstallWorkContent::m_lstFiles1, {installed, target}},
                       {&InstallWorkContent::m_lstFiles1, {target, recordPath}}};
    }
    // In both cases above the first pair is the one that changes the target, so dropping it leaves
    // only the pair that deletes the record. A Placed target changed since keeps just (target,
    // record). Without a record the list is empty and there is nothing to drop.
    if (!stillPlaced && !steps.files.isEmpty())
        steps.files.removeFirst();
    for (const QString& folder : recordFolders(recordPath))
        steps.folders.append({&InstallWorkContent::m_lstDirs1, folder});
    return steps;
}

OutsideFileRule::Steps OutsideFileRule::uninstallFolderSteps(const QString& folder) const
{
    const QString placed = placedRecordOf(folder);
    Steps steps;
    steps.folders.append({&InstallWorkContent::m_lstDirs1, folder});
    for (const QString& recordFolder : recordFolders(placed))
        steps.folders.append({&InstallWorkContent::m_lstDirs1, recordFolder});
    // Both sides name the record itself, as a folder has no installed copy to pair it with.
    steps.files = {{&InstallWorkContent::m_lstFiles1, {placed, placed}}};
    return steps;
}

void OutsideFileRule::apply(const Steps& steps, InstallWorkContent& work)
{
    for (const FolderStep& step : steps.folders) {
        WeightedList<QString>& folders = work.*step.list;
        // Targets in one folder yield the same record folders, so repeats are skipped by exact
        // text. File pairs are appended as they come, to keep their order.
        if (!folders.items().contains(step.folder))
            folders.append(step.folder);
    }
    for (const FileStep& step : steps.files)
        (work.*step.list).append(step.pair);
}
