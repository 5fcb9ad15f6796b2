#include "installer/setup/work/ThreadInstallParser.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QToolkit.h"

#include <QFile>

bool ThreadInstallParser::collectDirectory(const QString& source, const QString& mirror, const QString& target)
{
    m_apWork->m_lstDirs2.append(mirror);
    if (!QToolkit::dirExists(source))
        return false;
    for (const QFileInfo& entry : QToolkit::listEntries(source)) {
        if (!QToolkit::isSvnName(entry.fileName()) && !collectReplacement(entry, source, mirror, target))
            return false;
    }
    return true;
}

bool ThreadInstallParser::collectReplacement(const QFileInfo& entry, const QString& source, const QString& mirror,
                                             const QString& target)
{
    InstallWorkContent& work = *m_apWork;
    const QString name = entry.fileName();
    const QString replacement = source + name;
    const QString old = target + name;
    const QString bak = mirror + name + QStringLiteral(".bak");
    const QString slash = QStringLiteral("/");
    if (exists(bak))
        return true;
    if (!entry.isDir() && exists(old) && exists(outsidePlacedOf(old))) {
        // Placed by an earlier install without a predecessor: saving it
        // would make the uninstall put it back.
        work.m_lstFiles4.append({replacement, old});
        return true;
    }
    if (!exists(old)) {
        if (!entry.isDir()) {
            appendFile(&work.m_lstFiles1, replacement, old);
            return true;
        }
        return collectTreeCopy(&work.m_lstFiles4, &work.m_lstDirs4, replacement + slash, old + slash, false);
    }
    if (!entry.isDir()) {
        work.m_lstFiles2.append({old, bak});
        work.m_lstFiles4.append({replacement, old});
        return true;
    }
    work.m_lstDirs2.append(bak + slash);
    return collectTreeCopy(&work.m_lstFiles2, &work.m_lstDirs2, old + slash, bak + slash, true)
        && collectTreeCopy(&work.m_lstFiles3, &work.m_lstDirs3, old + slash, old + slash, true)
        && collectTreeCopy(&work.m_lstFiles4, &work.m_lstDirs4, replacement + slash, old + slash, true);
}

void ThreadInstallParser::collectOutsideFile(const QString& source, const QString& target)
{
    InstallWorkContent& work = *m_apWork;
    const QString backup = outsideBackupOf(target);
    const QString placed = outsidePlacedOf(target);
    if (exists(backup) || exists(placed)) {
        work.m_lstFiles4.append({source, target});
    } else if (exists(target)) {
        appendOnce(work.m_lstDirs2, QFileInfo(backup).path() + QLatin1Char('/'));
        work.m_lstFiles2.append({target, backup});
        work.m_lstFiles4.append({source, target});
    } else {
        appendOnce(work.m_lstDirs1, QFileInfo(placed).path() + QLatin1Char('/'));
        work.m_lstFiles1.append({source, target});
        work.m_lstFiles1.append({source, placed});
    }
}

// A folder the install makes above the installation folder gets a record,
// an empty file, so that the last uninstall knows it may remove it. A marker
// that could not be written fails the record's copy, which takes the install
// back.
void ThreadInstallParser::collectFoldersAboveRoot(const QStringList& ancestors)
{
    const QString marker = scratchFolder() + QStringLiteral("placed-folder");
    for (const QString& folder : foldersAboveRoot(ancestors)) {
        if (exists(folder))
            continue;
        if (!exists(marker))
            QFile(marker).open(QIODevice::WriteOnly);
        const QString placed = outsidePlacedOf(folder);
        appendOnce(m_apWork->m_lstDirs1, QFileInfo(placed).path() + QLatin1Char('/'));
        m_apWork->m_lstFiles1.append({marker, placed});
    }
}

bool ThreadInstallParser::doWork()
{
    const QString name = m_pComManager->root()->m_component->m_szName;
    return runCollection(&ComManager::collectInstallWork,
                         tr("Collect Components") + QLatin1Char('[') + name + QLatin1Char(']')
                             + tr("Installation Information"),
                         tr("The component you selected failed to install, please try to reinstall"));
}
