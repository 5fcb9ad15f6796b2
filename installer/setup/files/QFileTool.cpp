/*
 * Builds a table of path strings from two roots, the package and the installation folder. Both go
 * through one layout, so a source entry and its target entry differ only in their root. The
 * constructor fills the source side; the target side waits for initTargetTable, which can be
 * called again for another folder.
 */
#include "installer/setup/files/QFileTool.h"

#include "installer/setup/files/QToolkit.h"
#include "platform/win/UserFolders.h"

#include <QCoreApplication>
#include <QDir>

const QString QFileTool::kBootpadName = QStringLiteral("Bootpad");

namespace {

// A Windows folder as the table holds it: "/" only, and a trailing "/".
QString tableFolder(const std::string& folder)
{
    // For example "C:\Windows" becomes "C:/Windows/".
    QString path = QString::fromStdString(folder);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

QFileTool& QFileTool::instance()
{
    // The paths come from the application object, which must exist before the first call.
    static QFileTool table(QCoreApplication::applicationFilePath(), QToolkit::instance().packageRoot);
    return table;
}

QFileTool::QFileTool(const QString& appFilePath, const QString& packageRoot)
    : systemDir(tableFolder(kelto::win::systemDir())),
      windowsDir(tableFolder(kelto::win::windowsDir())),
      appFilePath(appFilePath),
      packageRoot(packageRoot)
{
    QToolkit::fileNameOf(appFileName, appFilePath);
    initSourceTable();
}

// The package layout, the same below the package root and below the installation folder.
void QFileTool::layOutPackage(const QString& root, PackageEntries entries)
{
    // The struct is passed by value but holds references, so these lines write the table's own
    // members. Entries build on earlier ones: common must be set before platform, plugin before
    // acad.
    entries.bootpad = root + kBootpadName;
    entries.doc = root + QStringLiteral("doc/");
    entries.common = root + QStringLiteral("common/");
    entries.plugin = root + QStringLiteral("plugin/");
    entries.platform = entries.common + QStringLiteral("platform/");
    entries.acad = entries.plugin + QStringLiteral("acad/");
    entries.acadCommon = entries.acad + QStringLiteral("common/");
    entries.acad2017 = entries.acad + QStringLiteral("acad2017/");
    entries.acad2018 = entries.acad + QStringLiteral("acad2018/");
    entries.solidWorks = entries.plugin + QStringLiteral("solidworks/");
}

void QFileTool::initSourceTable()
{
    // The order must match PackageEntries; since the fields share one type, a swapped pair would
    // still compile.
    layOutPackage(packageRoot, {srcBootpadExe, srcDocDir, srcCommonDir, srcPluginDir, srcPlatformDir, srcAcadDir,
                                srcAcadCommonDir, srcAcad2017Dir, srcAcad2018Dir, srcSolidWorksDir});
}

bool QFileTool::initTargetTable(const QString& folder)
{
    // Refused before anything is assigned, so an earlier target table stays whole.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    tgtRootDir = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')) ? folder
                                                                                          : folder + QLatin1Char('/');
    tgtInstallerExe = tgtRootDir + appFileName;
    layOutPackage(tgtRootDir, {tgtBootpadExe, tgtDocDir, tgtCommonDir, tgtPluginDir, tgtPlatformDir, tgtAcadDir,
                               tgtAcadCommonDir, tgtAcad2017Dir, tgtAcad2018Dir, tgtSolidWorksDir});
    return true;
}
