/*
 * Registers the installed client and plans its removal without listing a file copy of its own. The
 * constructor sets the registration, `detect` reads the installed state, and installation goes
 * ahead only if the package holds the client program.
 */
#include "installer/setup/components/InstallComponentPlatform.h"

#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/CurrentParsers.h"
#include "installer/setup/work/ThreadParser.h"

InstallComponentPlatform::InstallComponentPlatform()
    : InstallComponent(componentText(QT_TRANSLATE_NOOP("InstallComponent", "Kelto platform")))
{
    setRegistration({QStringLiteral("MerrowKelto"), QStringLiteral("KeltoPlatform")},
                    componentText(QT_TRANSLATE_NOOP("InstallComponent", "Kelto platform")), QStringLiteral("1.0"),
                    componentText(QT_TRANSLATE_NOOP("InstallComponent", "Merrow Soft")));
}

// The size counts the whole common folder, while detection and the file check look at the platform
// folder.
QString InstallComponentPlatform::sourceFolder() const
{
    return QFileTool::instance().srcCommonDir;
}

bool InstallComponentPlatform::detect()
{
    if (!QToolkit::fileExists(QFileTool::instance().srcPlatformDir))
        return false;
    m_bInstalled = isInstalledInRegistry();
    return true;
}

QStringList InstallComponentPlatform::requiredFiles() const
{
    return {QFileTool::instance().srcPlatformDir + QStringLiteral("bin/Vellumhub")};
}

bool InstallComponentPlatform::collectLeafInstallSteps()
{
    if (!packageHoldsRequiredFiles(currentInstallParser()))
        return false;
    // No tree is collected here, yet the removal takes the tree of this same folder: the two are
    // not mirror images.
    addRegistration(currentInstallParser(), QFileTool::instance().tgtPlatformDir);
    return true;
}

bool InstallComponentPlatform::collectLeafUninstallSteps()
{
    return collectLeafRemoval(currentUninstallParser(), QFileTool::instance().tgtPlatformDir);
}
