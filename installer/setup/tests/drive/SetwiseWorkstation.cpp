/*
 * Builds a workstation inside one folder and later tells whether an installation left traces on
 * it. The constructor redirects the registry through the environment, creates the keys and outside
 * files, points the installer's shared tables at the package, and then takes hashes of the result.
 * leftBehind() hashes the same places again and names the differences. The hashes must be taken
 * after all preparation, or the preparation itself would count as a change.
 */
#include "installer/setup/tests/drive/SetwiseWorkstation.h"

#include "installer/setup/files/QFileTool.h"
#include "installer/setup/files/QToolkit.h"
#include "installer/setup/tests/drive/TreeHashes.h"
#include "platform/win/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using kelto::win::RegistryRoot;

const char kAcad2018Product[] = "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804";
const QString kProgramFolder = QStringLiteral("common/platform/bin");

// Creates the parent folders first, since opening a QFile does not create them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Paths here are built by plain joining: "/pkg" becomes "/pkg/", so adding kProgramFolder gives
// "/pkg/common/platform/bin".
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// The environment is a member set before the body runs, so the store opened in makeRegistry()
// already finds KELTO_REGISTRY_DIR. That variable and registryFolder() must name the same folder,
// because the hashes are taken from the latter.
SetwiseWorkstation::SetwiseWorkstation(const QString& folder, const QString& packageRoot)
    : m_folder(folder),
      m_environment({{"KELTO_REGISTRY_DIR", (folder + QStringLiteral("/registry")).toStdString()},
                     {"KELTO_REGSVR32", (withSlash(packageRoot) + kProgramFolder + "/regsvr32").toStdString()}})
{
    makeRegistry();
    makeOutsideFolders();
    pointTablesAt(withSlash(packageRoot));
    m_registryAtStart = hashTree(registryFolder());
    m_outsideAtStart = outsideHashes();
}

// The empty Uninstall and Applications keys belong to the starting state, so their presence after
// a removal is not reported as a change.
void SetwiseWorkstation::makeRegistry() const
{
    kelto::win::RegistryStore store;
    store.createKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    store.setValue(RegistryRoot::LocalMachine, kAcad2018Product, "AcadLocation", acadFolder().toStdString());
    store.createKey(RegistryRoot::LocalMachine, std::string(kAcad2018Product) + "\\Applications");
    store.setValue(RegistryRoot::LocalMachine, "SOFTWARE\\SolidWorks\\SolidWorks 2017", "Version", std::string("25.0"));
}

// These files give the hashes something to lose: an installer that overwrites or deletes one of
// them shows up in leftBehind().
void SetwiseWorkstation::makeOutsideFolders() const
{
    writeFile(acadFolder() + QStringLiteral("/fonts/txt.shx"), "AutoCAD's own font");
    writeFile(acadFolder() + QStringLiteral("/Support/acad.lsp"), "; AutoCAD's own support file\n");
    writeFile(m_folder + QStringLiteral("/system32/kernel.dll"), "the system's own");
    writeFile(m_folder + QStringLiteral("/windows/win.ini"), "[windows]\n");
}

// Writes to process-wide instances, so the values stay set after this object is gone.
// `packageRoot` must end with "/".
void SetwiseWorkstation::pointTablesAt(const QString& packageRoot) const
{
    QToolkit& toolkit = QToolkit::instance();
    toolkit.appDir = packageRoot + kProgramFolder;
    toolkit.packageRoot = packageRoot;
    QFileTool& table = QFileTool::instance();
    table.appFilePath = toolkit.appDir + QStringLiteral("/Setwise");
    table.appFileName = QStringLiteral("Setwise");
    table.packageRoot = packageRoot;
    // The package root is set before this call, which derives the source entries from it. The
    // system and Windows folders are assigned afterwards, so the test's own folders are the ones
    // that remain.
    table.initSourceTable();
    table.systemDir = m_folder + QStringLiteral("/system32/");
    table.windowsDir = m_folder + QStringLiteral("/windows/");
}

// Keys are full paths, so merging the three trees cannot make entries collide.
QMap<QString, QByteArray> SetwiseWorkstation::outsideHashes() const
{
    QMap<QString, QByteArray> hashes = hashTree(acadFolder());
    hashes.insert(hashTree(m_folder + QStringLiteral("/system32")));
    hashes.insert(hashTree(m_folder + QStringLiteral("/windows")));
    return hashes;
}

QString SetwiseWorkstation::leftBehind() const
{
    QStringList left;
    if (QFileInfo::exists(installRoot()))
        left.append(QStringLiteral("the installation folder ") + installRoot());
    if (hashTree(registryFolder()) != m_registryAtStart)
        left.append(QStringLiteral("changes in the registry"));
    const auto outside = outsideHashes();
    // Finds new and altered entries. A new path has no starting value, and value() then gives an
    // empty array, which differs from any text hashTree() writes.
    for (auto file = outside.begin(); file != outside.end(); ++file) {
        if (m_outsideAtStart.value(file.key()) != file.value())
            left.append(file.key());
    }
    // Deleted entries are absent from the new map, so they need this second pass over the starting
    // one.
    for (const QString& file : m_outsideAtStart.keys()) {
        if (!outside.contains(file))
            left.append(QStringLiteral("missing ") + file);
    }
    return left.join(QStringLiteral(", "));
}
