#include "installer/setup/files/QRegedit.h"

#include "installer/setup/work/InstallRollback.h"
#include "platform/win/Process.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <glog/logging.h>

#include <algorithm>

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

const QString kSoftwarePrefix = QStringLiteral("SOFTWARE\\");
const QString kUninstallPrefix = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;
constexpr double kBytesPerMb = 1024.0 * 1024.0;

std::string storeKey(const QString& prefix, const QString& key)
{
    QString path = prefix + key;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.toStdString();
}

// A write or removal succeeded, or there was nothing to remove.
bool reportChange(RegistryStatus status, const std::string& reason, QString* error)
{
    if (status != RegistryStatus::Failed)
        return true;
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}

// A refused write changed nothing (the store replaces its file whole), so
// the rollback forgets it again.
bool setData(const std::string& key, const std::string& name, const RegistryData& data, QString* error,
             InstallRollback* rollback)
{
    if (rollback)
        rollback->keepValue(key, name);
    std::string reason;
    const bool written = reportChange(RegistryStore().setValue(kRoot, key, name, data, &reason), reason, error);
    if (!written && rollback)
        rollback->forgetLastChange();
    return written;
}

bool setString(const std::string& key, const std::string& name, const QString& text, QString* error,
               InstallRollback* rollback)
{
    return setData(key, name, text.toStdString(), error, rollback);
}

bool deleteKey(const std::string& key, QString* error)
{
    std::string reason;
    return reportChange(RegistryStore().deleteKey(kRoot, key, &reason), reason, error);
}

bool holdsAnyValue(const RegistryStore& store, const std::string& key)
{
    std::vector<std::string> names;
    if (store.valueNames(kRoot, key, names) != RegistryStatus::Ok)
        return false;
    if (!names.empty())
        return true;
    if (store.subkeyNames(kRoot, key, names) != RegistryStatus::Ok)
        return false;
    for (const std::string& subkey : names) {
        if (holdsAnyValue(store, key + "\\" + subkey))
            return true;
    }
    return false;
}

QString textOf(const RegistryData& data)
{
    if (const auto* text = std::get_if<std::string>(&data))
        return QString::fromStdString(*text);
    if (const auto* dword = std::get_if<std::uint32_t>(&data))
        return QString::number(*dword);
    QStringList lines;
    for (const std::string& line : std::get<std::vector<std::string>>(data))
        lines.append(QString::fromStdString(line));
    return lines.join(QLatin1Char('\n'));
}

// The value as the table reads it: "error" when it is missing.
QString readText(const std::string& key, const std::string& name)
{
    RegistryData data;
    if (RegistryStore().readValue(kRoot, key, name, data) != RegistryStatus::Ok)
        return QStringLiteral("error");
    return textOf(data);
}

QString nearestExistingFolder(const QString& path)
{
    QString folder = QDir::cleanPath(path);
    while (!QFileInfo::exists(folder) && !QDir(folder).isRoot())
        folder = QFileInfo(folder).path();
    return folder;
}

} // namespace

QRegedit& QRegedit::instance()
{
    static QRegedit regedit;
    return regedit;
}

bool QRegedit::writeInstallDir(const WorkFilePair& entry, QString* error, InstallRollback* rollback) const
{
    if (entry.first.isEmpty())
        return true;
    return setString(storeKey(kSoftwarePrefix, entry.first), "InstallDir", entry.second, error, rollback);
}

bool QRegedit::writeUninstallEntry(const UninstallEntry& entry, QString* error, InstallRollback* rollback) const
{
    if (entry.key.isEmpty())
        return true;
    const std::string key = storeKey(kUninstallPrefix, entry.key);
    const std::pair<const char*, const QString*> values[] = {
        {"DisplayIcon", &entry.displayIcon},       {"DisplayName", &entry.displayName},
        {"DisplayVersion", &entry.displayVersion}, {"Publisher", &entry.publisher},
        {"InstallDir", &entry.installDir},         {"ComponentDir", &entry.componentDir},
        {"UninstallString", &entry.uninstallString}};
    for (const auto& [name, text] : values) {
        if (!setString(key, name, *text, error, rollback))
            return false;
    }
    return true;
}

// The empty name is the key's default value, which the Windows build reached
// through the name "Default".
bool QRegedit::createKey(const WorkFilePair& entry, QString* error, InstallRollback* rollback) const
{
    if (entry.first.isEmpty())
        return true;
    return setString(storeKey(kSoftwarePrefix, entry.first + QLatin1Char('\\') + entry.second), "", QString(), error,
                     rollback);
}

bool QRegedit::setValue(const RegistryValue& value, QString* error, InstallRollback* rollback) const
{
    if (value.keyPath.isEmpty())
        return true;
    const std::string key = storeKey(kSoftwarePrefix, value.keyPath);
    const std::string name = value.name.toStdString();
    switch (value.kind) {
    case RegistryValue::String:
        return setString(key, name, value.text, error, rollback);
    case RegistryValue::Dword:
        return setData(key, name, static_cast<std::uint32_t>(value.dword), error, rollback);
    default:
        return true;
    }
}

bool QRegedit::removeValue(const RegistryValue& value, QString* error) const
{
    if (value.keyPath.isEmpty())
        return true;
    std::string reason;
    const RegistryStatus status = RegistryStore().deleteValue(kRoot, storeKey(kSoftwarePrefix, value.keyPath),
                                                              value.name.toStdString(), &reason);
    return reportChange(status, reason, error);
}

bool QRegedit::removeKey(const WorkFilePair& entry, QString* error) const
{
    if (entry.second.isEmpty())
        return true;
    return deleteKey(storeKey(kSoftwarePrefix, entry.first + QLatin1Char('\\') + entry.second), error);
}

bool QRegedit::clearInstallDirKey(const WorkFilePair& entry, QString* error) const
{
    if (entry.first.isEmpty())
        return true;
    return deleteKey(storeKey(kSoftwarePrefix, entry.first), error);
}

bool QRegedit::removeUninstallEntry(const UninstallEntry& entry, QString* error) const
{
    if (entry.key.isEmpty())
        return true;
    return deleteKey(storeKey(kUninstallPrefix, entry.key), error);
}

bool QRegedit::readValue(QString& text, const QString& key, const QString& name) const
{
    if (key.isEmpty())
        return true;
    const std::string path = storeKey(kSoftwarePrefix, key);
    if (!holdsAnyValue(RegistryStore(), path))
        return false;
    text = readText(path, name.toStdString());
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text.compare(QLatin1String("error"), Qt::CaseInsensitive) != 0;
}

bool QRegedit::readInstalledInfo(const QString& key, QString& installDir, QString& componentDir) const
{
    if (key.isEmpty())
        return true;
    const RegistryStore store;
    QStringList levels = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    const QString last = levels.takeLast();
    std::string path = kUninstallPrefix.chopped(1).toStdString();
    for (const QString& level : levels) {
        std::vector<std::string> subkeys;
        store.subkeyNames(kRoot, path, subkeys);
        if (std::find(subkeys.begin(), subkeys.end(), level.toStdString()) == subkeys.end())
            return false;
        path += "\\" + level.toStdString();
    }
    path += "\\" + last.toStdString();
    if (!holdsAnyValue(store, path))
        return false;
    installDir = readText(path, "InstallDir");
    componentDir = readText(path, "ComponentDir");
    return true;
}

bool QRegedit::keyExists(const QString& key) const
{
    return holdsAnyValue(RegistryStore(), storeKey(kSoftwarePrefix, key));
}

QString QRegedit::regsvr32Program()
{
    const std::string beside = (QCoreApplication::applicationDirPath() + QStringLiteral("/regsvr32")).toStdString();
    return QString::fromStdString(kelto::win::environmentOr("KELTO_REGSVR32", beside));
}

bool QRegedit::runRegsvr32(const QStringList& arguments, QString* error) const
{
    const QString program = regsvr32Program();
    QTemporaryDir scratch;
    std::string reason;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        LOG(WARNING) << why.toStdString();
        return false;
    };
    if (!QFileInfo(program).isExecutable())
        return fail(QStringLiteral("regsvr32 not found: %1").arg(program));
    if (!scratch.isValid())
        return fail(QStringLiteral("no temporary folder for regsvr32's messages"));

    std::vector<std::string> argv{program.toStdString()};
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    kelto::win::SpawnOptions options;
    options.quietStreams = true;
    options.standardErrorFile = scratch.filePath(QStringLiteral("stderr")).toStdString();
    const std::optional<pid_t> pid = kelto::win::spawnProcess(argv, options, &reason);
    if (!pid)
        return fail(QStringLiteral("regsvr32 did not start: %1").arg(QString::fromStdString(reason)));
    const kelto::win::ProcessEnd end = kelto::win::waitForProcess(*pid, m_regsvr32Limit);
    if (!end.ended) {
        kelto::win::terminateProcess(*pid);
        return fail(QStringLiteral("regsvr32 did not end within %1 s: %2")
                        .arg(static_cast<double>(m_regsvr32Limit.count()) / 1000.0)
                        .arg(arguments.join(QLatin1Char(' '))));
    }
    if (end.signal == 0 && end.exitCode == 0)
        return true;
    QFile messages(QString::fromStdString(options.standardErrorFile));
    messages.open(QIODevice::ReadOnly);
    const QString written = QString::fromUtf8(messages.readAll()).trimmed();
    if (end.signal != 0)
        return fail(QStringLiteral("regsvr32 was ended by signal %1").arg(end.signal));
    return fail(written.isEmpty() ? QStringLiteral("regsvr32 failed with code %1").arg(end.exitCode) : written);
}

bool QRegedit::diskSpace(const QString& folder, double& totalMb, double& freeMb) const
{
    totalMb = -1.0;
    freeMb = -1.0;
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    const QStorageInfo storage(nearestExistingFolder(folder));
    if (!storage.isValid() || !storage.isReady())
        return false;
    totalMb = static_cast<double>(storage.bytesTotal()) / kBytesPerMb;
    freeMb = static_cast<double>(storage.bytesFree()) / kBytesPerMb;
    return true;
}
