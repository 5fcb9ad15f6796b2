/*
 * Turns a folder tree into the step lists of one plan. runCollection starts a new plan in
 * m_apWork, passes this worker to a ComManager method and pushes the result to the executor's
 * queue; the collecting methods all add to that shared plan. collectTree lists the plain copy
 * first, then walks the same tree again for folder names with a meaning. Pairs meant for the first
 * file list pass through appendFile, which hands targets outside the installation folder to the
 * subclass.
 */
#include "installer/setup/work/ThreadParser.h"

#include "installer/setup/components/ComManager.h"
#include "installer/setup/components/InstallComponent.h"
#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/InstallWorkContentQueue.h"
#include "platform/win/ElfExports.h"

#include <QDir>

namespace {

const QString kBackupFolder = QStringLiteral("backup");

// The entries a walker visits: folders first, ".svn" left out.
QFileInfoList walkedEntries(const QString& folder)
{
    QFileInfoList entries = QToolkit::listEntries(folder);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QFileInfo& entry) { return QToolkit::isSvnName(entry.fileName()); }),
                  entries.end());
    return entries;
}

} // namespace

ThreadParser::ThreadParser(InstallProgressSink* page, ComManager* manager, InstallWorkContentQueue* output)
    : CommonThread(page), m_pComManager(manager), m_pOutput(output)
{
}

// The folder is made on the first call and kept, so later calls get the same path. When it cannot
// be made the answer is empty, which leaves a caller's output path a bare relative name;
// fillTemplate refuses such a path.
QString ThreadParser::scratchFolder()
{
    if (!m_scratch)
        m_scratch = std::make_unique<QTemporaryDir>();
    return m_scratch->isValid() ? m_scratch->path() + QLatin1Char('/') : QString();
}

bool ThreadParser::runCollection(bool (ComManager::*collect)(ThreadParser*), const QString& statusText,
                                 const QString& failureText)
{
    InstallComponent* root = m_pComManager->root()->m_component.get();
    m_apWork = std::make_shared<InstallWorkContent>(root);
    // refuse() only ever sets this flag, so a refusal from an earlier run would otherwise fail
    // this one.
    m_bRefused = false;
    showStatus(statusText);
    // The collect method may return true although a step refused: refuse() lets the walk go on,
    // and the flag then holds the plan back.
    const bool collected = (m_pComManager->*collect)(this) && !m_bRefused;
    if (collected)
        m_pOutput->push(m_apWork);
    else
        showFinalStatus(failureText);
    // Pushed after success and failure alike; without it ThreadExecutor::doWork would keep polling
    // until asked to stop.
    m_pOutput->push(std::make_shared<InstallWorkContent>(nullptr));
    return collected;
}

void ThreadParser::noteMissingFile(const QString& file)
{
    noteFailure(tr("The installation package lacks the file:") + file);
}

void ThreadParser::refuse(const QString& reason)
{
    noteFailure(reason);
    m_bRefused = true;
}

bool ThreadParser::fillTemplate(const QString& output, const QString& templateName, const QString& folder,
                                const QToolkit::Replacements& replacements)
{
    const QToolkit& toolkit = QToolkit::instance();
    QString found;
    if (!toolkit.findInTree(found, folder, templateName)) {
        noteMissingFile(folder + templateName);
        return false;
    }
    if (QDir::isRelativePath(output)) {
        noteFailure(tr("No temporary folder for the files made from templates"));
        return false;
    }
    if (!toolkit.fillTemplateAt(output, templateName, folder, replacements)) {
        noteFailure(tr("Could not make a file from the template:") + found + templateName);
        return false;
    }
    return true;
}

// A package folder that a component names must be there.
bool ThreadParser::collectTree(const QString& source, const QString& target)
{
    if (!QToolkit::dirExists(source)) {
        noteFailure(tr("The installation package lacks the folder:") + source);
        return false;
    }
    // Backup folders are included so that the installation holds its own copy of them; their files
    // reach the real folders only through the second walk.
    return collectTreeCopy(&m_apWork->m_lstFiles1, &m_apWork->m_lstDirs1, source, target, true)
        && classifySpecialFolder(source, target);
}

void ThreadParser::addDirectories(const QStringList& folders)
{
    for (const QString& folder : folders)
        m_apWork->m_lstDirs1.append(folder);
}

bool ThreadParser::collectTreeCopy(WeightedList<WorkFilePair>* files, WeightedList<QString>* folders,
                                   const QString& source, const QString& target, bool includeBackup)
{
    if (!QToolkit::dirExists(source))
        return false;
    for (const QFileInfo& entry : walkedEntries(source)) {
        const QString name = entry.fileName();
        if (!entry.isDir()) {
            if (files)
                appendFile(files, source + name, target + name);
            continue;
        }
        // Copied like the rest, a backup folder would turn up under that name in the real target
        // folder, instead of its files replacing those beside it.
        if ((name == kBackupFolder && !includeBackup) || !QToolkit::isWalkableFolder(entry))
            continue;
        if (folders)
            folders->append(target + name + QLatin1Char('/'));
        if (!collectTreeCopy(files, folders, source + name + QLatin1Char('/'), target + name + QLatin1Char('/'),
                             includeBackup))
            return false;
    }
    return true;
}

// Finds the special names at any depth: collectSpecialFolder calls back here for a folder with an
// ordinary name. Inside a special folder the search for further special names ends.
bool ThreadParser::classifySpecialFolder(const QString& source, const QString& target)
{
    if (!QToolkit::dirExists(source))
        return false;
    for (const QFileInfo& entry : walkedEntries(source)) {
        if (QToolkit::isWalkableFolder(entry) && !collectSpecialFolder(entry, source, target))
            return false;
    }
    return true;
}

bool ThreadParser::collectSpecialFolder(const QFileInfo& entry, const QString& source, const QString& target)
{
    const QString name = entry.fileName();
    const QString s = source + name + QLatin1Char('/');
    const QString t = target + name + QLatin1Char('/');
    InstallWorkContent& work = *m_apWork;
    const QFileTool& table = QFileTool::instance();
    if (name == QLatin1String("system32") || name == QLatin1String("windows")) {
        const QString& real = name == QLatin1String("system32") ? table.systemDir : table.windowsDir;
        return collectTreeCopy(&work.m_lstFiles1, &work.m_lstDirs1, s, real, false) && collectBackups(s, real, t);
    }
    if (name == QLatin1String("local")) {
        // Without an AutoCAD folder the content stays in the installation
        // folder only: its targets would be bare names.
        return !work.m_pCOMPONENT || !work.m_pCOMPONENT->hasAcadLocation()
            || collectTreeCopy(&work.m_lstFiles1, &work.m_lstDirs1, s, work.m_pCOMPONENT->m_szAcadLocation, false);
    }
    if (name == QLatin1String("register"))
        return collectRegisterDlls(s, t);
    return classifySpecialFolder(s, t);
}

// Walks three parallel paths down together. For a source P/system32/, real target R/ and mirror
// T/system32/, the folder drv/backup/ leads to collectDirectory with P/system32/drv/backup/,
// T/system32/drv/backup/ and R/drv/: the mirror keeps the backup level, while the real target does
// not, because the files belong in the folder holding it.
bool ThreadParser::collectBackups(const QString& source, const QString& realTarget, const QString& mirror)
{
    if (!QToolkit::dirExists(source))
        return false;
    for (const QFileInfo& entry : walkedEntries(source)) {
        if (!QToolkit::isWalkableFolder(entry))
            continue;
        const QString name = entry.fileName() + QLatin1Char('/');
        if (entry.fileName() == kBackupFolder)
            collectDirectory(source + name, mirror + name, realTarget);
        else
            collectBackups(source + name, realTarget + name, mirror + name);
    }
    return true;
}

bool ThreadParser::collectRegisterDlls(const QString& source, const QString& target)
{
    if (!QToolkit::dirExists(source))
        return false;
    for (const QFileInfo& entry : walkedEntries(source)) {
        const QString name = entry.fileName();
        if (entry.isDir()) {
            if (QToolkit::isWalkableFolder(entry)
                && !collectRegisterDlls(source + name + QLatin1Char('/'), target + name + QLatin1Char('/')))
                return false;
        } else if (kelto::win::elfExportsFunction((source + name).toStdString(), "DllRegisterServer")) {
            // Only the target path is listed; under collectTree the plain copy has already
            // collected the module's file.
            m_apWork->m_lstDlls.append(target + name);
        } else {
            appendFile(&m_apWork->m_lstFiles1, source + name, target + name);
        }
    }
    return true;
}

void ThreadParser::appendFile(WeightedList<WorkFilePair>* files, const QString& source, const QString& target)
{
    const OutsideFileRule rule = outsideRule();
    // The list is recognised by its address, so pairs for any other list are appended as they are,
    // even when their target lies outside.
    if (files == &m_apWork->m_lstFiles1 && rule.isOutside(target))
        collectOutsideFile(source, target, rule.savedRecordOf(target));
    else
        files->append({source, target});
}

OutsideFileRule ThreadParser::outsideRule()
{
    return OutsideFileRule(QFileTool::instance().tgtRootDir);
}

QStringList ThreadParser::foldersAboveRoot(const QStringList& ancestors)
{
    const QString root = QDir::cleanPath(QFileTool::instance().tgtRootDir);
    QStringList above;
    for (const QString& folder : ancestors) {
        // Cleaning drops the trailing slash, so equal folders compare equal. The slash added for
        // the prefix test keeps a sibling apart: with the root /opt/kelto, /opt/kelto/bin counts
        // as inside, but /opt/kelto2 does not.
        const QString clean = QDir::cleanPath(folder);
        if (clean != root && !clean.startsWith(root + QLatin1Char('/')))
            above.append(folder);
    }
    return above;
}

void ThreadParser::appendOnce(WeightedList<QString>& folders, const QString& folder)
{
    // WeightedList keeps duplicates and counts their weight, so a repeated folder would be worked
    // on twice.
    if (!folders.items().contains(folder))
        folders.append(folder);
}
