#include "installer/setup/work/ThreadUninstallParser.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QToolkit.h"

bool ThreadUninstallParser::collectDirectory(const QString& source, const QString& mirror, const QString& target)
{
    m_apWork->m_lstDirs4.append(mirror);
    if (!QToolkit::dirExists(mirror))
        return false;
    for (const QFileInfo& entry : QToolkit::listEntries(mirror)) {
        if (!QToolkit::isSvnName(entry.fileName()) && !collectRestore(entry, mirror, target))
            return false;
    }
    return true;
}

bool ThreadUninstallParser::collectRestore(const QFileInfo& entry, const QString& mirror, const QString& target)
{
    InstallWorkContent& work = *m_apWork;
    const QString name = entry.fileName();
    const QString bak = mirror + name + QStringLiteral(".bak");
    const QString installed = target + name;
    const QString slash = QStringLiteral("/");
    if (!exists(bak)) {
        if (!exists(installed))
            return true;
        if (!entry.isDir()) {
            work.m_lstFiles2.append({bak, installed});
            removeOutsideRecord(outsidePlacedOf(installed));
            return true;
        }
        return collectTreeCopy(&work.m_lstFiles2, &work.m_lstDirs2, installed + slash, installed + slash, true);
    }
    if (!entry.isDir()) {
        work.m_lstFiles3.append({bak, installed});
        work.m_lstFiles4.append({bak, bak});
        return true;
    }
    if (!collectTreeCopy(&work.m_lstFiles2, &work.m_lstDirs2, installed + slash, installed + slash, true)
        || !collectTreeCopy(&work.m_lstFiles3, &work.m_lstDirs3, bak + slash, installed + slash, true))
        return false;
    work.m_lstDirs4.append(bak + slash);
    return collectTreeCopy(&work.m_lstFiles4, &work.m_lstDirs4, bak + slash, bak + slash, true);
}

// An outside target that the install neither saved nor placed was there
// before and is not ours: it stays.
void ThreadUninstallParser::collectOutsideFile(const QString& source, const QString& target)
{
    const QString backup = outsideBackupOf(target);
    const QString placed = outsidePlacedOf(target);
    if (exists(backup)) {
        m_apWork->m_lstFiles3.append({backup, target});
        removeOutsideRecord(backup);
    } else if (exists(placed)) {
        m_apWork->m_lstFiles1.append({source, target});
        removeOutsideRecord(placed);
    }
}

void ThreadUninstallParser::collectFoldersAboveRoot(const QStringList& ancestors)
{
    for (const QString& folder : foldersAboveRoot(ancestors)) {
        const QString placed = outsidePlacedOf(folder);
        if (!exists(placed))
            continue;
        m_apWork->m_lstDirs1.append(folder);
        removeOutsideRecord(placed);
    }
}

void ThreadUninstallParser::removeOutsideRecord(const QString& record)
{
    if (!exists(record))
        return;
    m_apWork->m_lstFiles4.append({record, record});
    for (const QString& folder : outsideBackupFolders(record))
        appendOnce(m_apWork->m_lstDirs4, folder);
}

bool ThreadUninstallParser::doWork()
{
    const QString name = m_pComManager->root()->m_component->m_szName;
    return runCollection(&ComManager::collectUninstallWork,
                         tr("Collecting component") + QLatin1Char('[') + name + QLatin1Char(']')
                             + tr("uninstall information..."),
                         tr("The component you selected failed to uninstall"));
}
