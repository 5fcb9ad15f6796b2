/*
 * Builds the uninstall plan from what the installation holds now. Files that went outside are
 * matched with their saved copies and placed records, and the outside rule turns each match into
 * steps. A target whose contents changed since is noted in the plan, so that the executor can name
 * it at the end.
 */
#include "installer/setup/work/ThreadUninstallParser.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QToolkit.h"

bool ThreadUninstallParser::collectDirectory(const QString& source, const QString& mirror, const QString& target)
{
    m_apWork->m_lstDirs4.append(mirror);
    if (!QToolkit::dirExists(mirror))
        return false;
    // The installed mirror is listed, not the package folder in source, so the uninstall works
    // from what was really installed.
    for (const QFileInfo& entry : QToolkit::listEntries(mirror)) {
        if (!QToolkit::isSvnName(entry.fileName()) && !collectRestore(entry, mirror, target))
            return false;
    }
    return true;
}

// The files of a mirrored folder are taken back one by one, as the install
// placed or saved them; the folders go once they are empty.
bool ThreadUninstallParser::collectRestore(const QFileInfo& entry, const QString& mirror, const QString& target)
{
    const QString name = entry.fileName();
    const QString installed = target + name;
    if (!entry.isDir()) {
        collectOutsideFile(mirror + name, installed, mirror + name + QStringLiteral(".bak"));
        return true;
    }
    const QString slash = QStringLiteral("/");
    appendOnce(m_apWork->m_lstDirs1, installed + slash);
    // These pairs go into the first file list, so appendFile sends each outside target on to
    // collectOutsideFile instead of listing a copy.
    return collectTreeCopy(&m_apWork->m_lstFiles1, &m_apWork->m_lstDirs1, mirror + name + slash, installed + slash,
                           true);
}

void ThreadUninstallParser::collectOutsideFile(const QString& source, const QString& target, const QString& saved)
{
    const OutsideFileRule rule = outsideRule();
    const OutsideFileRule::Record record = rule.recordOf(target, saved);
    // A missing target counts as still placed, since no one else's content can be lost there. One
    // that exists with contents other than the source's does not.
    const bool stillPlaced = !exists(target) || QToolkit::sameContents(source, target);
    // Without a record the target was never the installation's, so a difference there is not
    // reported.
    if (record != OutsideFileRule::Record::None && !stillPlaced)
        m_apWork->m_lstChangedTargets.append(target);
    OutsideFileRule::apply(rule.uninstallSteps(record, source, target, saved, stillPlaced), *m_apWork);
}

void ThreadUninstallParser::collectFoldersAboveRoot(const QStringList& ancestors)
{
    const OutsideFileRule rule = outsideRule();
    for (const QString& folder : foldersAboveRoot(ancestors)) {
        // A folder without a record was there before the install or was not made by it, and gets
        // no steps.
        if (exists(rule.placedRecordOf(folder)))
            OutsideFileRule::apply(rule.uninstallFolderSteps(folder), *m_apWork);
    }
}

bool ThreadUninstallParser::doWork()
{
    const QString name = m_pComManager->root()->m_component->m_szName;
    return runCollection(&ComManager::collectUninstallWork,
                         tr("Collecting component") + QLatin1Char('[') + name + QLatin1Char(']')
                             + tr("uninstall information..."),
                         tr("The component you selected failed to uninstall"));
}
