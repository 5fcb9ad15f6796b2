/*
 * Turns the shared AutoCAD files into install and uninstall steps on the current worker, and works
 * out the registry keys and paths that one AutoCAD version needs. The collecting methods take the
 * worker from the current parser, not from their argument, and stop with false as soon as a tree
 * cannot be collected. The helpers build on `m_nType`, `m_szAcadLocation` and `m_szAppsKey`, which
 * must be filled before they are used. On removal the group asks its versions for their font
 * folders.
 */
#include "installer/setup/components/InstallComponentAcad.h"

#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/CurrentParsers.h"
#include "installer/setup/work/InstallWorkContent.h"
#include "installer/setup/work/ThreadParser.h"

namespace {

// Types 5 and 6 share one subkey; 0 and anything unlisted get "KELTO_ARX". Install and removal
// both name the key through here, so a changed name would leave the key of an earlier installation
// behind.
QString arxSubkey(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("KELTO_MEC_ARX");
    case 2:
        return QStringLiteral("KELTO_ELE_ARX");
    case 5:
    case 6:
        return QStringLiteral("KELTO_ZRX");
    case 8:
        return QStringLiteral("KELTO_HARNESS_ARX");
    default:
        return QStringLiteral("KELTO_ARX");
    }
}

} // namespace

InstallComponentAcad::InstallComponentAcad(const QString& name, int type)
    : InstallComponent(name)
    , m_nType(type)
{
}

QString InstallComponentAcad::inFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString InstallComponentAcad::sourceFolder() const
{
    return QFileTool::instance().srcAcadCommonDir;
}

// The group's own installed state decides, on removal, whether its shared
// files are still there to be taken back.
bool InstallComponentAcad::detect()
{
    setRegistration({QStringLiteral("MerrowKelto"), QStringLiteral("KeltoAcad")},
                    componentText(QT_TRANSLATE_NOOP("InstallComponent", "AutoCAD integration")), QStringLiteral("1.0"),
                    componentText(QT_TRANSLATE_NOOP("InstallComponent", "Merrow Soft")));
    m_bInstalled = isInstalledInRegistry();
    return true;
}

bool InstallComponentAcad::collectInstallSteps(InstallWorkContent&)
{
    ThreadParser* worker = currentInstallParser();
    const QFileTool& table = QFileTool::instance();
    addDirectory(worker, table.tgtAcadDir);
    addDirectory(worker, table.tgtAcadCommonDir);
    // A failed tree ends the collection before the registration, so the plan does not register a
    // component whose files are not listed.
    if (!worker->collectTree(table.srcAcadCommonDir, table.tgtAcadCommonDir))
        return false;
    addRegistration(worker, table.tgtAcadCommonDir);
    return true;
}

bool InstallComponentAcad::collectUninstallSteps(InstallWorkContent&)
{
    ThreadParser* worker = currentUninstallParser();
    const QFileTool& table = QFileTool::instance();
    addDirectory(worker, table.tgtAcadDir);
    if (!collectInstalledTree(worker, table.tgtAcadCommonDir))
        return false;
    for (const std::weak_ptr<InstallComponentAcad>& weak : m_lstVersions) {
        const std::shared_ptr<InstallComponentAcad> version = weak.lock();
        // An expired or unlocated version is skipped, not treated as a failure. With an empty
        // location `inFolder` would give "/fonts/", a folder at the root.
        if (!version || !version->hasAcadLocation())
            continue;
        QString from;
        QString to;
        // The installed copy, not the package, tells which fonts to take back. It is still on disk
        // here, since the removal of its tree has only been planned.
        version->fontDirs(from, to, false);
        if (QToolkit::dirExists(from) && !worker->collectTree(from, to))
            return false;
    }
    addUninstallEntry(worker);
    addInstallDirEntry(worker);
    return true;
}

bool InstallComponentAcad::registerArx(ThreadParser* worker, const QString& arxPath)
{
    const QString subkey = arxSubkey(m_nType);
    InstallWorkContent& work = worker->work();
    work.m_lstRegKeys.append({m_szAppsKey, subkey});
    const QString key = m_szAppsKey + QLatin1Char('\\') + subkey;
    work.m_lstRegValues.append({key, QStringLiteral("LOADCTRLS"), RegistryValue::Dword, 2, QString()});
    work.m_lstRegValues.append({key, QStringLiteral("LOADER"), RegistryValue::String, 0, arxPath});
    work.m_lstRegValues.append({key, QStringLiteral("REGPATH"), RegistryValue::String, 0, arxPath});
    return true;
}

void InstallComponentAcad::menuSupportPaths(QString& menuPath, QString& supportFile, const QString& fileName)
{
    // Other types leave both strings as they came, so the caller passes them in empty.
    if (m_nType != 0)
        return;
    menuPath = QFileTool::instance().tgtAcadCommonDir + QStringLiteral("menu/KELTO.MNU");
    supportFile = inFolder(m_szAcadLocation, QStringLiteral("Support/") + fileName);
}

void InstallComponentAcad::fontDirs(QString& from, QString& to, bool fromPackage)
{
    const QFileTool& table = QFileTool::instance();
    if (m_nType == 0)
        from = (fromPackage ? table.srcAcadCommonDir : table.tgtAcadCommonDir) + QStringLiteral("fonts/");
    to = inFolder(m_szAcadLocation, QStringLiteral("fonts/"));
}
