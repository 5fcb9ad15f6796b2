#include "Freshet/UpdateEngine.h"

#include "Freshet/CProgressDlg.h"
#include "Freshet/CadProcessCheck.h"
#include "Freshet/FtpTransfer.h"
#include "Freshet/GroupSelection.h"
#include "Freshet/ManifestPair.h"
#include "Freshet/UpdateCommandLine.h"
#include "Freshet/UpdateLog.h"
#include "Freshet/UpdateSteps.h"
#include "Freshet/UpdaterBox.h"
#include "platform/win/CodeSignature.h"
#include "platform/win/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <cstdio>

namespace {

const QString manifestName = QStringLiteral("settings.ini");

QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void tell(const QString& text)
{
    UpdaterBox::show(QString(), text, QMessageBox::Ok);
}

bool replaced(const QString& from, const QString& to)
{
    UpdateSteps::step();
    return std::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0;
}

bool isNativeCode(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f" "ELF");
}

} // namespace

UpdateEngine::UpdateEngine(UpdaterFiles files, UpdateRequest& request, QString programPath)
    : m_files(std::move(files)), m_request(request), m_programName(QFileInfo(programPath).fileName()),
      m_root(UpdateCommandLine::GetInstallRoot(programPath)), m_work(m_files.downloads()),
      m_commit(m_root, m_work)
{
}

bool UpdateEngine::settleEarlierRun()
{
    return m_root.isEmpty() || m_commit.settle();
}

bool UpdateEngine::PrepareUpdate()
{
    if (!m_request.cadName.isEmpty()) {
        FtpTransfer& transfer = FtpTransfer::instance();
        transfer.setServer(m_request.server);
        transfer.setPort(m_request.port);
        transfer.setUser(m_request.user);
        transfer.setPassword(m_request.password);
    }
    const bool rootFolderManifest =
        m_request.cadName == QLatin1String("CAPP") || GroupSelection::isOfficeName(m_request.cadName);
    const QString remote = m_files.GetFtpRootFolder(m_request)
                           + (rootFolderManifest ? QStringLiteral("/") : QStringLiteral("/common/Update/")) + manifestName;
    // Fetched into the staging folder, which every start clears, so that a
    // broken fetch leaves nothing in the work folder.
    const QString remoteCopy = QDir(m_work).filePath(manifestName);
    const QString fetched = m_commit.stagedFolder() + QStringLiteral("/remote/") + manifestName;
    UpdateSteps::step();
    const bool fetchedWhole = QDir().mkpath(QFileInfo(fetched).absolutePath())
                              && FtpTransfer::instance().FtpDownload(remote, fetched) && replaced(fetched, remoteCopy);
    m_commit.clearWorkFiles();
    if (!fetchedWhole)
        return false;
    return ManifestPair::load(m_files.manifest(), m_local, remoteCopy, m_remote) && !m_root.isEmpty();
}

std::optional<QStringList> UpdateEngine::selectGroups() const
{
    if (m_request.cadName.isEmpty())
        return GroupSelection::fromConfiguration(m_files.configuration(), m_root);
    return GroupSelection::forCad(m_request.cadName, m_request.cadVersion, m_remote);
}

bool UpdateEngine::DecideUpdates()
{
    m_changed.clear();
    m_new.clear();
    m_globalCommonChanged = false;
    const auto groups = selectGroups();
    if (!groups)
        return false;
    for (const QString& group : *groups) {
        for (const QString& key : m_remote.groupItems(group)) {
            const QString remotePath = m_remote.itemPath(key).value_or(QString());
            if (remotePath.isEmpty())
                continue;
            const QString localPath = m_local.itemPath(key).value_or(QString());
            const auto localTime = m_local.itemTime(key);
            bool touched = true;
            if (localPath.compare(remotePath, Qt::CaseInsensitive) != 0)
                m_new << key;
            else if (localTime && *localTime < m_remote.itemTime(key).value_or(QString()))
                m_changed << key;
            else
                touched = false;
            if (touched && group == QLatin1String("GlobalCommon"))
                m_globalCommonChanged = true;
        }
    }
    return !m_changed.isEmpty() || !m_new.isEmpty();
}

QString UpdateEngine::remotePath(const QString& relativePath)
{
    return m_files.GetFtpRootFolder(m_request) + withSlashes(relativePath);
}

bool UpdateEngine::RunUpdate()
{
    if (!CadProcessCheck(m_files, m_request.cadName, m_globalCommonChanged).CloseRunningCadPrograms())
        return false;
    CProgressDlg progress;
    progress.begin(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_2")), int(m_changed.size() + m_new.size()));
    if (!FtpTransfer::instance().FtpTestConnection()) {
        progress.close();
        tell(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_5")));
        return false;
    }
    if (!downloadAll(progress))
        return false;
    QString stagedManifest;
    if (!stageManifest(stagedManifest)) {
        progress.close();
        tell(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_3")));
        return false;
    }
    QString reason;
    if (!m_commit.commit(journalFor(stagedManifest), reason)) {
        LOG(ERROR) << "update not committed: " << reason.toStdString();
        return false;
    }
    writeLog();
    progress.close();
    return true;
}

// Every file is staged, or the run fails with the list of those that were not.
bool UpdateEngine::downloadAll(CProgressDlg& progress)
{
    m_commit.clearWorkFiles();
    m_staged.clear();
    m_stagedTargets.clear();
    m_newUpdaterCopy.clear();
    QString failures;
    const auto stageEach = [&](const QStringList& keys, bool changed) {
        for (const QString& key : keys) {
            if (!stageItem(key, changed))
                failures += m_remote.itemPath(key).value_or(QString()) + QLatin1Char('\n');
            progress.advance();
        }
    };
    stageEach(m_changed, true);
    stageEach(m_new, false);
    if (failures.isEmpty())
        return true;
    progress.close();
    UpdaterBox::show(QStringLiteral("提示"), QStringLiteral("以下文件下载失败:\n") + failures, QMessageBox::Ok,
                     QMessageBox::Information);
    m_commit.clearWorkFiles();
    return false;
}

bool UpdateEngine::isUpdaterCopy(const QString& relativePath) const
{
    const QString path = withSlashes(relativePath);
    return path == QStringLiteral("/common/Update/") + m_programName;
}

// The deepest folder of the target that exists must lie in the install root
// once links are resolved: nothing is written through a link to elsewhere.
bool UpdateEngine::staysInsideRoot(const QString& target) const
{
    QFileInfo folder(QFileInfo(target).absolutePath());
    while (!folder.exists() && folder.absoluteFilePath() != QLatin1String("/"))
        folder.setFile(folder.absolutePath());
    const QString root = QFileInfo(m_root).canonicalFilePath();
    const QString resolved = folder.canonicalFilePath();
    return !root.isEmpty() && (resolved == root || resolved.startsWith(root + QLatin1Char('/')));
}

// Native code must carry an accepted signature; it is then made executable,
// which a download does not make it.
bool UpdateEngine::isTrusted(const QString& staged) const
{
    if (!isNativeCode(staged))
        return true;
    if (!isSignedByAcceptedSigner(staged))
        return false;
    QFile file(staged);
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                               | QFileDevice::ExeOther);
}

bool UpdateEngine::isSignedByAcceptedSigner(const QString& path) const
{
    std::string reason;
    const auto signers = kelto::win::CodeSignature::acceptedSigners(m_files.signers().toStdString());
    if (kelto::win::CodeSignature::verifyFile(path.toStdString(), signers, &reason))
        return true;
    LOG(ERROR) << path.toStdString() << " is not used: " << reason;
    return false;
}

bool UpdateEngine::LaunchSelfReplacement(const QString& runningPath) const
{
    if (!QFileInfo::exists(m_newUpdaterCopy) || !isSignedByAcceptedSigner(m_newUpdaterCopy))
        return false;
    kelto::win::SpawnOptions options;
    options.quietStreams = true;
    std::string error;
    const auto started = kelto::win::spawnProcess(
        {m_newUpdaterCopy.toStdString(), ("<Replace_File>" + runningPath + "</Replace_File>").toStdString()}, options,
        &error);
    if (!started)
        LOG(ERROR) << "the updater copy did not start: " << error;
    return started.has_value();
}

bool UpdateEngine::stageItem(const QString& key, bool changed)
{
    const auto relativePath = m_remote.itemPath(key);
    if (!relativePath)
        return false;
    if (changed && m_local.itemPath(key) != relativePath) {
        tell(QStringLiteral("文件相对路径不一致！"));
        return false;
    }
    const bool updaterCopy = isUpdaterCopy(*relativePath);
    const QString target = updaterCopy ? QDir(m_work).filePath(m_programName) : m_root + withSlashes(*relativePath);
    if (m_stagedTargets.count(target))
        return true;
    if (!updaterCopy && !staysInsideRoot(target)) {
        LOG(ERROR) << "update item " << key.toStdString() << " leads outside the install root";
        return false;
    }
    const QString staged = m_commit.stagedFolder() + QStringLiteral("/tree") + withSlashes(*relativePath);
    UpdateSteps::step();
    if (!QDir().mkpath(QFileInfo(staged).absolutePath()) || !FtpTransfer::instance().FtpDownload(remotePath(*relativePath), staged)
        || !isTrusted(staged))
        return false;
    m_staged.push_back({target, staged, updaterCopy});
    m_stagedTargets.insert(target);
    if (updaterCopy)
        m_newUpdaterCopy = target;
    return true;
}

// The writers write into a copy of the local manifest, which the commit moves in last.
bool UpdateEngine::stageManifest(QString& staged)
{
    staged = m_commit.stagedFolder() + QStringLiteral("/manifest/") + manifestName;
    UpdateSteps::step();
    if (!QDir().mkpath(QFileInfo(staged).absolutePath()) || !QFile::copy(m_files.manifest(), staged))
        return false;
    FileManifest copy;
    return copy.LoadManifest(staged) && copy.takeItems(m_remote, m_changed, m_new);
}

UpdateJournal UpdateEngine::journalFor(const QString& stagedManifest) const
{
    UpdateJournal journal;
    const QString root = QDir::cleanPath(m_root);
    const auto addFoldersOf = [&](const QString& target) {
        QStringList missing;
        for (QString folder = QFileInfo(target).absolutePath(); folder.startsWith(root + QLatin1Char('/'))
                                                                && !QFileInfo::exists(folder);
             folder = QFileInfo(folder).absolutePath())
            missing.prepend(folder);
        for (const QString& folder : missing) {
            if (!journal.folders.contains(folder))
                journal.folders << folder;
        }
    };
    const auto entry = [&](const QString& target, const QString& staged) {
        const QFileInfo info(target);
        journal.entries.push_back(
            {QDir::cleanPath(target), staged, m_commit.backupFor(staged), info.exists() || info.isSymLink()});
    };
    for (const StagedItem& item : m_staged) {
        addFoldersOf(item.target);
        entry(item.target, item.staged);
    }
    entry(m_files.manifest(), stagedManifest);
    return journal;
}

void UpdateEngine::writeLog() const
{
    UpdateLog::append(m_files.log(), UpdateLog::runRecord(QDateTime::currentDateTime(), m_changed + m_new, m_remote));
}

bool UpdateEngine::RollbackUpdate()
{
    return m_commit.rollBack();
}

bool UpdateEngine::FinishUpdate()
{
    return m_commit.finish();
}
