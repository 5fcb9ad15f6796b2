/*
 * Lays out an installation in a run's folder and later tells which of its files the run wrote. The
 * steps of make() depend on their order: the copy creates the tree and the registry folder, the
 * client is then put into that tree, and the registration runs a program of the tree against the
 * run's own store. Each step stops the rest when it fails. At the end the size and time of each
 * file are recorded, and writtenFiles() compares the tree with that record.
 */
#include "demo/DemoInstall.h"

#include "platform/acad/acadhost/ModuleHost.h"
#include "platform/win/RegistryStore.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "testing/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>

#include <unistd.h>

namespace {

using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;

// Holds two values of the tree, "InstallDir" and "LocaleFile".
constexpr char kLocaleKey[] = "Software\\Kelto";
// The installer's application key for the mechanical edition's module.
constexpr char kDraftlinkApplication[] = "KELTO_ARX";
constexpr int kRegisterLimitMs = 60000;

} // namespace

DemoInstall::DemoInstall(QString folder, QString client) : m_folder(std::move(folder)), m_client(std::move(client))
{
}

// Only builds the path; writeRegistry() enters it as both "LOADER" and "REGPATH" without looking
// whether the file exists.
QString DemoInstall::draftlinkModule() const
{
    return root() + QStringLiteral("/plugin/acad/acad2018/Draftlink2018.arx");
}

QString DemoInstall::solidbridgeModule() const
{
    return root() + QStringLiteral("/plugin/solidworks/Solidbridge.so");
}

bool DemoInstall::make(QString& error)
{
    if (!copyTree(error) || !placeClient(error) || !writeRegistry(error) || !registerSolidbridge(error))
        return false;
    // Taken after the last step, so that files the set-up itself put there, such as the client, do
    // not count as written by the run.
    m_installed = listFiles();
    return true;
}

// A path not in the record yields the default pair of size 0 and an invalid time, which differs
// from that of an existing file, so even a new log of 0 bytes is listed. Deleted files are not
// listed, since only the present files are walked. The order is that of the hash, not sorted.
QStringList DemoInstall::writtenFiles() const
{
    QStringList written;
    const QHash<QString, QPair<qint64, QDateTime>> now = listFiles();
    for (auto file = now.cbegin(); file != now.cend(); ++file) {
        if (m_installed.value(file.key()) != file.value())
            written.append(file.key());
    }
    return written;
}

// Hidden files are asked for explicitly, as QDir leaves them out otherwise. Both listings start
// from root(), so their paths can be compared as keys.
QHash<QString, QPair<qint64, QDateTime>> DemoInstall::listFiles() const
{
    QHash<QString, QPair<qint64, QDateTime>> files;
    QDirIterator found(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QFileInfo file(found.next());
        files.insert(file.filePath(), {file.size(), file.lastModified()});
    }
    return files;
}

// The whole staged tree (programs, plug-ins, language files), with an empty
// log folder, so that the logs of the run are its own.
bool DemoInstall::copyTree(QString& error) const
{
    namespace fs = std::filesystem;
    std::error_code failure;
    // This also creates the run's folder, the parent of the tree, which fs::copy would not create.
    // The copy replaces no existing file but fails on it, so the folder must not hold an earlier
    // tree. With the error code passed in, failures come back in it, and each later step runs only
    // while it is clear.
    fs::create_directories(registryFolder().toStdString(), failure);
    if (!failure)
        fs::copy(kelto::testing::stageDir(), root().toStdString(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
    // Removing a folder that does not exist is no error, so a staged tree without logs passes as
    // well.
    if (!failure)
        fs::remove_all(logFolder().toStdString(), failure);
    if (!failure)
        fs::create_directory(logFolder().toStdString(), failure);
    if (failure)
        error = QStringLiteral("the staged tree could not be copied: ") + QString::fromStdString(failure.message());
    return !failure;
}

// The demo client stands where the plug-ins look for Vellumhub; a hard link
// keeps it the same program file, a copy where the folders do not allow one.
bool DemoInstall::placeClient(QString& error) const
{
    const QString target = clientProgram();
    // Both link() and QFile::copy() refuse a target that exists. The result is ignored because
    // there may be nothing to remove.
    QFile::remove(target);
    if (::link(m_client.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0
        && !QFile::copy(m_client, target)) {
        error = QStringLiteral("the demo client could not be placed at ") + target;
        return false;
    }
    // Adds the owner's execute right to the rights the file has. With a hard link the rights
    // belong to the shared file, so m_client's file gets it too.
    return QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
}

bool DemoInstall::writeRegistry(QString& error) const
{
    kelto::win::RegistryStore store(registryFolder().toStdString());
    // Ends with a slash, so that "Local/Local.xml" can be appended directly.
    const std::string tree = root().toStdString() + "/";
    const std::string application = std::string(kelto::acad::ModuleHost::kApplicationsKey) + "\\" + kDraftlinkApplication;
    const std::string module = draftlinkModule().toStdString();
    const struct {
        std::string key;
        std::string name;
        kelto::win::RegistryData data;
    } values[] = {
        {CCadPipeClient::kPlatformKey, CCadPipeClient::kInstallDirValue, platformFolder().toStdString()},
        {kLocaleKey, "InstallDir", tree},
        {kLocaleKey, "LocaleFile", tree + "Local/Local.xml"},
        {application, "LOADCTRLS", kelto::acad::ModuleHost::kLoadAtStartup},
        {application, "LOADER", module},
        {application, "REGPATH", module},
    };
    // The first value that fails ends the loop; those written before it stay in the store.
    for (const auto& value : values) {
        std::string reason;
        if (store.setValue(RegistryRoot::LocalMachine, value.key, value.name, value.data, &reason) != RegistryStatus::Ok) {
            error = QStringLiteral("the registry value %1 of %2 could not be written: %3")
                        .arg(QString::fromStdString(value.name), QString::fromStdString(value.key),
                             QString::fromStdString(reason));
            return false;
        }
    }
    return true;
}

// As the installer does: the staged regsvr32, silent, against the run's
// store; a tree installed without the SolidWorks integration has nothing to
// register.
bool DemoInstall::registerSolidbridge(QString& error) const
{
    if (!QFileInfo::exists(solidbridgeModule()))
        return true;
    QProcess regsvr32;
    // setProcessEnvironment() replaces the child's whole environment, so it starts from the
    // system's. Only regsvr32 sees the added variable, which names the folder writeRegistry()
    // wrote to.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELTO_REGISTRY_DIR"), registryFolder());
    regsvr32.setProcessEnvironment(environment);
    // Merged, so that the reason for a failure holds what regsvr32 wrote to either channel.
    regsvr32.setProcessChannelMode(QProcess::MergedChannels);
    regsvr32.start(platformFolder() + QStringLiteral("/bin/regsvr32"), {QStringLiteral("/s"), solidbridgeModule()});
    if (!regsvr32.waitForFinished(kRegisterLimitMs) || regsvr32.exitStatus() != QProcess::NormalExit
        || regsvr32.exitCode() != 0) {
        error = QStringLiteral("regsvr32 /s did not register Solidbridge: ") + QString::fromLocal8Bit(regsvr32.readAll());
        return false;
    }
    return true;
}
