/*
 * Plans the installation and removal of one AutoCAD version from a table entry with its registry
 * key, folders and file names. `detect` has to run first: it fills the applications key and the
 * AutoCAD folder that later steps build on. Installing checks the package, generates the menu and
 * LISP file in the scratch folder, lists the ARX keys and fonts, then the version's own tree, and
 * after it the generated copies. Removal lists the same ARX keys with empty paths and takes the
 * tree and registration back.
 */
#include "installer/setup/components/InstallComponentAcadVersion.h"

#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QRegedit.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/work/CurrentParsers.h"
#include "installer/setup/work/InstallWorkContent.h"
#include "installer/setup/work/ThreadParser.h"

namespace {

// The folders are member pointers, so an entry can be a constant while the paths are read from the
// `QFileTool` instance when they are used. A component keeps a reference to its entry, which must
// outlive it.
const InstallComponentAcadVersion::Version acad2017 {"2017",
                                                     "2016",
                                                     "Autodesk\\AutoCAD\\R21.0\\ACAD-0001:804",
                                                     &QFileTool::srcAcad2017Dir,
                                                     &QFileTool::tgtAcad2017Dir,
                                                     "Draftlink2017.arx",
                                                     "Acad2017doc.lsp"};
const InstallComponentAcadVersion::Version acad2018 {"2018",
                                                     "2017",
                                                     "Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804",
                                                     &QFileTool::srcAcad2018Dir,
                                                     &QFileTool::tgtAcad2018Dir,
                                                     "Draftlink2018.arx",
                                                     "Acad2018doc.lsp"};

const QString kMenuFile = QStringLiteral("KELTO.MNU");

} // namespace

InstallComponentAcad2017::InstallComponentAcad2017()
    : InstallComponentAcadVersion(acad2017)
{
}

InstallComponentAcad2018::InstallComponentAcad2018()
    : InstallComponentAcadVersion(acad2018)
{
}

InstallComponentAcadVersion::InstallComponentAcadVersion(const Version& version)
    : InstallComponentAcad(QStringLiteral("Acad") + version.year, 0)
    , m_version(version)
{
    const QString year = QString::fromLatin1(version.year);
    setRegistration({QStringLiteral("MerrowKelto"), QStringLiteral("KeltoAcad"), QStringLiteral("KeltoAcad") + year},
                    componentText(QT_TRANSLATE_NOOP("InstallComponent", "AutoCAD integration")) + year,
                    QString::fromLatin1(version.displayVersion),
                    componentText(QT_TRANSLATE_NOOP("InstallComponent", "Merrow Soft")));
}

QString InstallComponentAcadVersion::sourceFolder() const
{
    return QFileTool::instance().*m_version.sourceDir;
}

bool InstallComponentAcadVersion::detect()
{
    if (!QToolkit::dirExists(sourceFolder()))
        return false;
    m_bInstalled = isInstalledInRegistry();
    m_szAppsKey = QString::fromLatin1(m_version.productKey) + QStringLiteral("\\Applications");
    // Read before the return, not inside its `||`: an installed version would otherwise skip the
    // read and have no AutoCAD folder for its fonts.
    const bool present = readAcadLocation(QString::fromLatin1(m_version.productKey));
    return m_bInstalled || present;
}

bool InstallComponentAcadVersion::readAcadLocation(const QString& productKey)
{
    const bool read = QRegedit::instance().readValue(m_szAcadLocation, productKey, QStringLiteral("AcadLocation"));
    // "C:\ACAD 2018" becomes "C:/ACAD 2018/", and "C:\ACAD\" gets no second slash. An empty
    // location stays empty, because a lone "/" would look like a folder.
    m_szAcadLocation.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!m_szAcadLocation.isEmpty() && !m_szAcadLocation.endsWith(QLatin1Char('/')))
        m_szAcadLocation += QLatin1Char('/');
    return read;
}

QStringList InstallComponentAcadVersion::requiredFiles() const
{
    return {sourceFolder() + QString::fromLatin1(m_version.arxFile)};
}

bool InstallComponentAcadVersion::collectLeafInstallSteps()
{
    ThreadParser* worker = currentInstallParser();
    // Checked before anything is listed, so an incomplete package adds no install step to the
    // plan.
    if (!packageHoldsRequiredFiles(worker))
        return false;
    const QString source = sourceFolder();
    const QString target = QFileTool::instance().*m_version.targetDir;
    QList<WorkFilePair> generated;
    if (!installArx(source, target, QString::fromLatin1(m_version.arxFile), QString::fromLatin1(m_version.lispFile),
                    true, generated))
        return false;
    addDirectory(worker, target);
    if (!worker->collectTree(source, target))
        return false;
    // After the tree: a stale copy in the package must not overwrite what was generated.
    for (const WorkFilePair& pair : generated)
        worker->work().m_lstFiles1.append(pair);
    addRegistration(worker, target);
    return true;
}

bool InstallComponentAcadVersion::collectLeafUninstallSteps()
{
    ThreadParser* worker = currentUninstallParser();
    // Relies on `m_szAppsKey` from `detect`; without it the key would be "\KELTO_ARX", not the one
    // that was installed.
    registerArx(worker, QString());
    return collectLeafRemoval(worker, QFileTool::instance().*m_version.targetDir);
}

bool InstallComponentAcadVersion::installArx(const QString& sourceDir, const QString& targetDir, const QString& arxFile,
                                             const QString& lispFile, bool fromPackage, QList<WorkFilePair>& generated)
{
    ThreadParser* worker = currentInstallParser();
    // Both files are generated before a key or font is listed, so a failed template leaves no ARX
    // entry in the plan. The menu pair may already be in `generated` when the LISP file fails; the
    // caller then drops the list.
    if (!generateMenu(fromPackage, generated) || !generateLsp(lispFile, sourceDir, targetDir, generated))
        return false;
    // The key names the installed module, not the package's. No separator is added, so `targetDir`
    // must end in "/".
    registerArx(worker, targetDir + arxFile);
    QString from;
    QString to;
    fontDirs(from, to, true);
    return worker->collectTree(from, to);
}

bool InstallComponentAcadVersion::generateMenu(bool fromPackage, QList<WorkFilePair>& generated)
{
    const QFileTool& table = QFileTool::instance();
    const QString scratch = currentInstallParser()->scratchFolder();
    QString iconFolder = table.tgtCommonDir + QStringLiteral("menu_icon");
    iconFolder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // `fromPackage` moves only the search for the template; the result goes to the installed menu
    // folder either way.
    const QString searched = (fromPackage ? table.srcAcadCommonDir : table.tgtAcadCommonDir) + QStringLiteral("menu/");
    const QString templateName = kMenuFile + QStringLiteral(".TPL");
    if (!currentInstallParser()->fillTemplate(scratch + kMenuFile, templateName, searched,
                                              {{QStringLiteral("%Install.MenuDir%"), iconFolder}}))
        return false;
    generated.append({scratch + kMenuFile, table.tgtAcadCommonDir + QStringLiteral("menu/") + kMenuFile});
    return true;
}

bool InstallComponentAcadVersion::generateLsp(const QString& lispFile, const QString& sourceDir,
                                              const QString& targetDir, QList<WorkFilePair>& generated)
{
    const QString scratch = currentInstallParser()->scratchFolder();
    QString menuPath;
    QString supportFile;
    // Type 0, which the constructor passes, fills both: the installed menu and, for 2018,
    // "Support/Acad2018doc.lsp" below the AutoCAD folder.
    menuSupportPaths(menuPath, supportFile, lispFile);
    const QString filled = scratch + QStringLiteral("lsp_tmp.tmp");
    const QToolkit& toolkit = QToolkit::instance();
    if (!currentInstallParser()->fillTemplate(
            filled, lispFile + QStringLiteral(".tpl"), sourceDir,
            {{QStringLiteral("%ACAD_MENU_PATH%"), menuPath}, {QStringLiteral("%KELTO_MENU_PATH%"), menuPath}}))
        return false;
    const QString generatedFile = scratch + lispFile;
    // The filled template and the LISP file from AutoCAD's support folder go into one scratch
    // file. The intermediate file is deleted whether or not this worked, but the pair is listed
    // only on success, so a failed result is not planned for installation.
    const bool made = toolkit.copyAndAppend(generatedFile, filled, supportFile);
    toolkit.deleteFile(filled);
    if (made)
        generated.append({generatedFile, targetDir + lispFile});
    return made;
}
