/*
 * Holds what the installer's components have in common and the steps of the product root itself.
 * detect() fills in the registration fields and looks the component up in the registry; later the
 * collect functions append folders, file pairs and registry entries to the work lists of the
 * current ThreadParser. They only fill these lists and write no registry value themselves. The
 * entries are built from the member fields as they stand at that moment, so the fields have to be
 * set first.
 */
#include "installer/setup/components/InstallComponent.h"

#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QRegedit.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/CurrentParsers.h"
#include "installer/setup/work/ThreadParser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

// Where the plug-ins find their locale file and the installation folder.
const QString kLocaleKey = QStringLiteral("Kelto");
const QString kLocalFolder = QStringLiteral("Local/");

} // namespace

// The context given here has to be the one in the callers' QT_TRANSLATE_NOOP, or the text comes
// back untranslated.
QString componentText(const char* source)
{
    return QCoreApplication::translate("InstallComponent", source);
}

InstallComponent::InstallComponent(const QString& name)
    : m_szName(name)
{
}

// Joins the levels with "/"; the uninstall entry and the installation-folder entry then use the
// same key.
void InstallComponent::setRegistration(const QStringList& keyLevels, const QString& displayName,
                                       const QString& displayVersion, const QString& publisher)
{
    m_szKey = keyLevels.join(QLatin1Char('/'));
    m_szRegKey = m_szKey;
    m_szDisplayName = displayName;
    m_szDisplayVersion = displayVersion;
    m_szPublisher = publisher;
}

// True means that the component applies, not that it is installed; that goes into m_bInstalled.
// The key has to be set first because the registry lookup uses it.
bool InstallComponent::detect()
{
    setRegistration({QStringLiteral("MerrowKelto")}, componentText(QT_TRANSLATE_NOOP("InstallComponent", "Kelto")),
                    QStringLiteral("1.0"), componentText(QT_TRANSLATE_NOOP("InstallComponent", "Merrow Soft")));
    m_bInstalled = isInstalledInRegistry();
    return true;
}

QString InstallComponent::sourceFolder() const
{
    return QFileTool::instance().srcDocDir;
}

void InstallComponent::addSourceSize(qint64* counter)
{
    QToolkit::instance().dirSize(sourceFolder(), counter);
}

void InstallComponent::addDirectory(ThreadParser* worker, const QString& folder)
{
    worker->work().m_lstDirs1.append(folder);
}

void InstallComponent::addUninstallEntry(ThreadParser* worker)
{
    // Replaces the folder known from detect() by the current target root.
    m_szInstallDir = QFileTool::instance().tgtRootDir;
    worker->work().m_lstUninstallEntries.append({m_szKey, m_szInstallDir, m_szDisplayIcon, m_szDisplayName,
                                                 m_szDisplayVersion, m_szPublisher, m_szComponentDir,
                                                 m_szUninstallString});
}

void InstallComponent::addInstallDirEntry(ThreadParser* worker)
{
    worker->work().m_lstInstallDirs.append({m_szRegKey, m_szRegInstallDir});
}

QString InstallComponent::localeResPath(const QString& rootDir)
{
    // Goes by the application's default QLocale. With the root "/opt/kelto/" Chinese gives
    // "/opt/kelto/Local/zh_CN/", and a language other than these two gives the root itself.
    switch (QLocale().language()) {
    case QLocale::Chinese:
        return rootDir + kLocalFolder + QStringLiteral("zh_CN/");
    case QLocale::English:
        return rootDir + kLocalFolder + QStringLiteral("en_US/");
    default:
        return rootDir;
    }
}

// The root ends in "/", so each value has one "/" where the Windows build
// put two.
void InstallComponent::addLocaleEntries(ThreadParser* worker)
{
    const QString root = QFileTool::instance().tgtRootDir;
    const QString localeFile = root + kLocalFolder + QStringLiteral("Local.xml");
    InstallWorkContent& work = worker->work();
    work.m_lstRegValues.append({m_szRegKey, QStringLiteral("LocaleFile"), RegistryValue::String, 0, localeFile});
    work.m_lstRegValues.append(
        {m_szRegKey, QStringLiteral("LocaleResPath"), RegistryValue::String, 0, localeResPath(root)});
    // The same root and locale file are stored a second time, under the fixed key that the
    // plug-ins read.
    work.m_lstInstallDirs.append({kLocaleKey, root});
    work.m_lstRegValues.append({kLocaleKey, QStringLiteral("LocaleFile"), RegistryValue::String, 0, localeFile});
}

// Goes through the whole list so that each missing file is noted, not just the first; a folder of
// that name counts as missing.
bool InstallComponent::packageHoldsRequiredFiles(ThreadParser* worker) const
{
    QStringList missing;
    for (const QString& file : requiredFiles()) {
        if (!QFileInfo(file).isFile())
            missing.append(file);
    }
    for (const QString& file : missing)
        worker->noteMissingFile(file);
    return missing.isEmpty();
}

bool InstallComponent::isInstalledInRegistry()
{
    return QRegedit::instance().readInstalledInfo(m_szKey, m_szInstallDir, m_szComponentDir);
}

// Empty, "error" and "error/", the last two in any letter case, all mean that there is no folder.
bool InstallComponent::hasAcadLocation() const
{
    return !m_szAcadLocation.isEmpty() && m_szAcadLocation.compare(QLatin1String("error"), Qt::CaseInsensitive) != 0
        && m_szAcadLocation.compare(QLatin1String("error/"), Qt::CaseInsensitive) != 0;
}

QString InstallComponent::installedSetwise()
{
    const QFileTool& table = QFileTool::instance();
    return table.tgtPlatformDir + QStringLiteral("bin/") + table.appFileName;
}

// Both entries are built from fields, so each field is set before the call that reads it.
void InstallComponent::addRegistration(ThreadParser* worker, const QString& componentDir)
{
    m_szComponentDir = componentDir;
    m_szUninstallString = installedSetwise();
    addUninstallEntry(worker);
    m_szRegInstallDir = componentDir;
    addInstallDirEntry(worker);
}

// A folder already gone has nothing left to remove: an earlier removal that
// could not finish is tried again over what stayed.
bool InstallComponent::collectInstalledTree(ThreadParser* worker, const QString& folder)
{
    // Listed even when the folder is gone, in which case the function still succeeds.
    addDirectory(worker, folder);
    return !QToolkit::dirExists(folder) || worker->collectTree(folder, folder);
}

bool InstallComponent::collectLeafRemoval(ThreadParser* worker, const QString& folder)
{
    if (!collectInstalledTree(worker, folder))
        return false;
    addUninstallEntry(worker);
    addInstallDirEntry(worker);
    return true;
}

bool InstallComponent::collectInstallSteps(InstallWorkContent& work)
{
    ThreadParser* worker = currentInstallParser();
    const QFileTool& table = QFileTool::instance();
    QStringList ancestors;
    QToolkit::ancestorPaths(ancestors, table.tgtRootDir);
    worker->collectFoldersAboveRoot(ancestors);
    worker->addDirectories(ancestors);
    for (const QString& folder : {table.tgtCommonDir, table.tgtPluginDir, table.tgtDocDir, table.tgtPluginDir})
        addDirectory(worker, folder);
    // A tree that cannot be collected ends the work here, before Bootpad and the registry entries
    // are added; what was already listed stays listed.
    if (!worker->collectTree(table.srcCommonDir, table.tgtCommonDir))
        return false;
    addDirectory(worker, table.tgtRootDir + kLocalFolder);
    if (!worker->collectTree(table.packageRoot + kLocalFolder, table.tgtRootDir + kLocalFolder))
        return false;
    work.m_lstFiles1.append({table.srcBootpadExe, table.tgtBootpadExe});
    addRegistration(worker, table.tgtCommonDir);
    addLocaleEntries(worker);
    return true;
}

bool InstallComponent::collectUninstallSteps(InstallWorkContent& work)
{
    ThreadParser* worker = currentUninstallParser();
    const QFileTool& table = QFileTool::instance();
    QStringList ancestors;
    QToolkit::ancestorPaths(ancestors, table.tgtRootDir);
    worker->collectFoldersAboveRoot(ancestors);
    for (const QString& folder : {table.tgtRootDir, table.tgtPluginDir, table.tgtDocDir})
        addDirectory(worker, folder);
    if (!collectInstalledTree(worker, table.tgtCommonDir))
        return false;
    const QString local = table.tgtRootDir + kLocalFolder;
    // Unlike the common folder, a missing Local folder is not listed at all.
    if (QToolkit::dirExists(local) && !collectInstalledTree(worker, local))
        return false;
    // For removal the installed path stands on both sides of the pair, as in
    // collectInstalledTree().
    work.m_lstFiles1.append({table.tgtBootpadExe, table.tgtBootpadExe});
    addUninstallEntry(worker);
    addInstallDirEntry(worker);
    work.m_lstInstallDirs.append({kLocaleKey, table.tgtRootDir});
    return true;
}
