/*
 * Plans the SolidWorks add-in as a plain copy of its package folder plus its registration.
 * `detect` decides whether it applies and keeps the installed state. The install steps then check
 * the package and list the folder, its tree and last the registration; removal takes the same
 * folder back.
 */
#include "installer/setup/components/InstallComponentSolidWorks.h"

#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QRegedit.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/CurrentParsers.h"
#include "installer/setup/work/ThreadParser.h"

InstallComponentSolidWorks::InstallComponentSolidWorks()
    : InstallComponent(componentText(QT_TRANSLATE_NOOP("InstallComponent", "SolidWorks integration")))
{
    setRegistration({QStringLiteral("MerrowKelto"), QStringLiteral("KeltoSolidWorks")},
                    componentText(QT_TRANSLATE_NOOP("InstallComponent", "SolidWorks integration")),
                    QStringLiteral("2017"), componentText(QT_TRANSLATE_NOOP("InstallComponent", "Merrow Software")));
}

QString InstallComponentSolidWorks::sourceFolder() const
{
    return QFileTool::instance().srcSolidWorksDir;
}

bool InstallComponentSolidWorks::detect()
{
    if (!QToolkit::dirExists(QFileTool::instance().srcSolidWorksDir))
        return false;
    // The installed state counts on its own, so the integration can still be removed after the
    // "SolidWorks" key has gone.
    m_bInstalled = isInstalledInRegistry();
    return m_bInstalled || QRegedit::instance().keyExists(QStringLiteral("SolidWorks"));
}

QStringList InstallComponentSolidWorks::requiredFiles() const
{
    return {QFileTool::instance().srcSolidWorksDir + QStringLiteral("Solidbridge.so")};
}

bool InstallComponentSolidWorks::collectLeafInstallSteps()
{
    ThreadParser* worker = currentInstallParser();
    // A package without "Solidbridge.so" fails here, before the plan has gained a step.
    if (!packageHoldsRequiredFiles(worker))
        return false;
    const QFileTool& table = QFileTool::instance();
    addDirectory(worker, table.tgtSolidWorksDir);
    // A failed tree ends the collection before the registration is listed.
    if (!worker->collectTree(table.srcSolidWorksDir, table.tgtSolidWorksDir))
        return false;
    addRegistration(worker, table.tgtSolidWorksDir);
    return true;
}

bool InstallComponentSolidWorks::collectLeafUninstallSteps()
{
    return collectLeafRemoval(currentUninstallParser(), QFileTool::instance().tgtSolidWorksDir);
}
