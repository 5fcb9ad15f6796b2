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

// A file goes through the outside rule with its saved copy beside it in the
// mirror; a folder's files go through it one by one, so that files of the
// real folder that the package does not hold are never touched.
bool ThreadInstallParser::collectReplacement(const QFileInfo& entry, const QString& source, const QString& mirror,
                                             const QString& target)
{
    const QString name = entry.fileName();
    const QString replacement = source + name;
    const QString old = target + name;
    if (!entry.isDir()) {
        collectOutsideFile(replacement, old, mirror + name + QStringLiteral(".bak"));
        return true;
    }
    const QString slash = QStringLiteral("/");
    appendOnce(m_apWork->m_lstDirs1, old + slash);
    return collectTreeCopy(&m_apWork->m_lstFiles1, &m_apWork->m_lstDirs1, replacement + slash, old + slash, false);
}

// A link at a target, dangling or not, is someone's arrangement that a copy
// would follow or replace by a plain file: the install leaves it and refuses.
void ThreadInstallParser::collectOutsideFile(const QString& source, const QString& target, const QString& saved)
{
    if (QFileInfo(target).isSymLink()) {
        refuse(tr("A link stands where the installation must put a file; it is left as it is:") + target);
        return;
    }
    const OutsideFileRule rule = outsideRule();
    OutsideFileRule::apply(
        rule.installSteps(rule.recordOf(target, saved), exists(target), source, target, saved, placedMarker()),
        *m_apWork);
}

// An empty file, copied as each placed record: the record is written
// before what it records. A marker that could not be written fails the
// record's copy, which takes the install back.
QString ThreadInstallParser::placedMarker()
{
    const QString marker = scratchFolder() + QStringLiteral("placed-record");
    if (!exists(marker))
        QFile(marker).open(QIODevice::WriteOnly);
    return marker;
}

// A folder the install makes above the installation folder gets a record,
// so that the last uninstall knows it may remove it.
void ThreadInstallParser::collectFoldersAboveRoot(const QStringList& ancestors)
{
    const OutsideFileRule rule = outsideRule();
    for (const QString& folder : foldersAboveRoot(ancestors)) {
        if (exists(folder))
            continue;
        const QString placed = rule.placedRecordOf(folder);
        appendOnce(m_apWork->m_lstDirs1, QFileInfo(placed).path() + QLatin1Char('/'));
        m_apWork->m_lstFiles1.append({placedMarker(), placed});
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
