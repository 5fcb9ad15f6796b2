/*
 * Carries an update run from the server's manifest to files in place, through methods that share
 * their results in the members. PrepareUpdate fills the local and remote manifests, DecideUpdates
 * compares them into changed and new keys, and RunUpdate stages those items and hands StagedCommit
 * a journal of moves. DeployScripts adds further moves to that commit, and FinishUpdate or
 * RollbackUpdate ends it. The order matters, because each step reads what the one before it left
 * in the members.
 */
#include "Freshet/engine/UpdateEngine.h"

#include "Freshet/dialogs/CProgressDlg.h"
#include "Freshet/engine/CadProcessCheck.h"
#include "Freshet/engine/GroupSelection.h"
#include "Freshet/engine/UpdateCommandLine.h"
#include "Freshet/engine/UpdateLog.h"
#include "Freshet/engine/UpdateSteps.h"
#include "Freshet/manifest/ManifestPair.h"
#include "Freshet/manifest/ManifestPath.h"
#include "Freshet/orcad/DeploLoftquill.h"
#include "Freshet/transfer/FtpTransfer.h"
#include "Freshet/trust/ItemPolicy.h"
#include "Freshet/trust/SignedCodeList.h"
#include "Freshet/trust/UpdateTree.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodeSignature.h"
#include "platform/win/Process.h"
#include "shared/modal/ModalBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <cstdio>
#include <filesystem>

namespace {

const QString manifestName = QLatin1String(UpdateTree::kManifest);
const QString codeListName = QLatin1String(UpdateTree::kCodeList);

void tell(const QString& text)
{
    ModalBox::show(nullptr, QString(), text, QMessageBox::Ok);
}

// Announces the rename to the observer before doing it; both paths go through the local 8-bit
// encoding.
bool replaced(const QString& from, const QString& to)
{
    UpdateSteps::step();
    return std::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0;
}

// Adds the execute bits to the permissions the file already has, so its read and write bits stay.
bool madeExecutable(const QString& path)
{
    QFile file(path);
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                               | QFileDevice::ExeOther);
}

} // namespace

// The members are initialised in the order the class declares them: the root is derived from the
// stored program path, and the commit needs both root and work folder. Moving these declarations
// would hand over members not yet set. The request is held by reference and must outlive the
// engine.
UpdateEngine::UpdateEngine(UpdaterFiles files, UpdateRequest& request, QString programPath)
    : m_files(std::move(files)), m_request(request), m_programPath(std::move(programPath)),
      m_root(UpdateCommandLine::GetInstallRoot(m_programPath)), m_work(m_files.downloads()),
      m_commit(m_root, m_work, {OrcadFolder()})
{
}

// Without an install root there is no tree whose journal could be settled, so that counts as
// success; PrepareUpdate refuses an empty root later on.
bool UpdateEngine::settleEarlierRun()
{
    return m_root.isEmpty() || m_commit.settle();
}

bool UpdateEngine::PrepareUpdate()
{
    // In the administrator's window an earlier click may have left a run
    // whose rollback failed: it is settled first, or nothing is done.
    if (!settleEarlierRun())
        return false;
    // With no CAD name in the request, the shared transfer object keeps the server, port and login
    // it already has.
    if (!m_request.cadName.isEmpty()) {
        FtpTransfer& transfer = FtpTransfer::instance();
        transfer.setServer(m_request.server);
        transfer.setPort(m_request.port);
        transfer.setUser(m_request.user);
        transfer.setPassword(m_request.password);
    }
    const QString remote = remoteManifestFolder() + manifestName;
    // Fetched into the staging folder, which every start clears, so that a
    // broken fetch leaves nothing in the work folder.
    const QString remoteCopy = QDir(m_work).filePath(manifestName);
    const QString fetched = m_commit.stagedFolder() + QStringLiteral("/remote/") + manifestName;
    UpdateSteps::step();
    // The steps are chained so that the copy in the work folder is replaced only after a complete
    // download.
    const bool fetchedWhole = QDir().mkpath(QFileInfo(fetched).absolutePath())
                              && FtpTransfer::instance().FtpDownload(remote, fetched) && replaced(fetched, remoteCopy);
    // Clearing comes after the rename, when the fetched manifest has left the staging folder, and
    // before the check, so that a failed fetch is cleared away as well.
    m_commit.clearWorkFiles();
    if (!fetchedWhole)
        return false;
    // The root is tested last, so both manifests may be loaded even when the result is false.
    return ManifestPair::load(m_files.manifest(), m_local, remoteCopy, m_remote) && !m_root.isEmpty();
}

// Where the server keeps the manifest and the signed list of code.
QString UpdateEngine::remoteManifestFolder()
{
    // For these names the manifest lies directly in the FTP root folder; the other names use the
    // update folder that belongs to the request.
    const bool rootFolderManifest =
        m_request.cadName == QLatin1String("CAPP") || GroupSelection::isOfficeName(m_request.cadName);
    return rootFolderManifest ? m_files.GetFtpRootFolder(m_request) + QLatin1Char('/')
                              : m_files.remoteUpdateFolder(m_request);
}

// A request without a CAD name takes its groups from the configuration file, one with a CAD name
// from the remote manifest. No value means that no selection could be made, and DecideUpdates then
// reports nothing to do.
std::optional<QStringList> UpdateEngine::selectGroups() const
{
    if (m_request.cadName.isEmpty())
        return GroupSelection::fromConfiguration(m_files.configuration(), m_root);
    return GroupSelection::forCad(m_request.cadName, m_request.cadVersion, m_remote);
}

bool UpdateEngine::DecideUpdates()
{
    // The results of an earlier call are dropped first, so that a repeated decision does not add
    // to them.
    m_changed.clear();
    m_new.clear();
    m_globalCommonChanged = false;
    const auto groups = selectGroups();
    if (!groups)
        return false;
    for (const QString& group : *groups) {
        for (const QString& key : m_remote.groupItems(group)) {
            const QString remotePath = m_remote.itemPath(key).value_or(QString());
            // An item without a path in the remote manifest names nothing to download and is
            // passed over.
            if (remotePath.isEmpty())
                continue;
            const QString localPath = m_local.itemPath(key).value_or(QString());
            const auto localTime = m_local.itemTime(key);
            bool touched = true;
            // A key the local manifest lacks has an empty local path, which differs from the
            // remote one, so it counts as new. So does a known key whose file has moved to another
            // path.
            if (localPath.compare(remotePath, Qt::CaseInsensitive) != 0)
                m_new << key;
            else if (localTime && *localTime < m_remote.itemTime(key).value_or(QString()))
                m_changed << key;
            else
                touched = false;
            // RunUpdate passes this on to the check for running CAD programs, so it is set only
            // when an item of the group is really to be fetched.
            if (touched && group == QLatin1String("GlobalCommon"))
                m_globalCommonChanged = true;
        }
    }
    return !m_changed.isEmpty() || !m_new.isEmpty();
}

QString UpdateEngine::remotePath(const QString& relativePath)
{
    return m_files.GetFtpRootFolder(m_request) + ManifestPath::withSlashes(relativePath);
}

bool UpdateEngine::RunUpdate()
{
    // Running CAD programs are dealt with before anything is downloaded; if that fails, the run
    // ends with nothing staged.
    if (!CadProcessCheck(m_files, m_request.cadName, m_globalCommonChanged).CloseRunningCadPrograms())
        return false;
    CProgressDlg progress;
    progress.begin(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_2")), int(m_changed.size() + m_new.size()));
    if (!FtpTransfer::instance().FtpTestConnection()) {
        progress.close();
        tell(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_5")));
        return false;
    }
    // downloadAll closes the progress window and reports its failures itself.
    if (!downloadAll(progress))
        return false;
    QString stagedManifest;
    if (!stageManifest(stagedManifest)) {
        progress.close();
        tell(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_3")));
        return false;
    }
    QString reason;
    // Up to here only staged copies were written; this call moves them into the tree.
    if (!m_commit.commit(journalFor(stagedManifest), reason)) {
        LOG(ERROR) << "update not committed: " << reason.toStdString();
        return false;
    }
    progress.close();
    return true;
}

// Every file is staged, or the run fails with the list of those that were not.
bool UpdateEngine::downloadAll(CProgressDlg& progress)
{
    // Leftovers of an earlier attempt in the same engine would otherwise enter this run's journal,
    // its duplicate check and its byte total.
    m_commit.clearWorkFiles();
    m_staged.clear();
    m_stagedTargets.clear();
    m_newUpdaterCopy.clear();
    m_stagedBytes = 0;
    QString reason;
    if (!fetchCodeList(reason)) {
        progress.close();
        LOG(ERROR) << "nothing is installed: " << reason.toStdString();
        return false;
    }
    // The policy points at the list held in the member, which fetchCodeList has just filled; the
    // list must not be reset while the policy is in use.
    const ItemPolicy policy(m_root, m_programPath, m_work, m_files.signers(), &*m_codeList);
    QString failures;
    // A failed item does not stop the loop, so the message can name every file that failed.
    // Progress advances for failures as well, since its total counts all items.
    const auto stageEach = [&](const QStringList& keys, bool changed) {
        for (const QString& key : keys) {
            if (!stageItem(policy, key, changed))
                failures += m_remote.itemPath(key).value_or(QString()) + QLatin1Char('\n');
            progress.advance();
        }
    };
    stageEach(m_changed, true);
    stageEach(m_new, false);
    if (failures.isEmpty())
        return true;
    progress.close();
    ModalBox::show(nullptr, QStringLiteral("提示"), QStringLiteral("以下文件下载失败:\n") + failures, QMessageBox::Ok,
                   QMessageBox::Information);
    // One failed item discards the whole run, including the files that were staged well.
    m_commit.clearWorkFiles();
    return false;
}

// An offer installs nothing without a list on the server signed by an
// accepted signer, nor with one signed before the newest this installation
// accepted: a server cannot bring back older files that an older list names.
bool UpdateEngine::fetchCodeList(QString& reason)
{
    const QString fetched = m_commit.stagedFolder() + QStringLiteral("/list/") + codeListName;
    // Both members are emptied first, so that a failed fetch cannot leave the list of an earlier
    // run in use.
    m_codeList.reset();
    m_stagedCodeList.clear();
    UpdateSteps::step();
    if (!QDir().mkpath(QFileInfo(fetched).absolutePath())
        || !FtpTransfer::instance().FtpDownload(remoteManifestFolder() + codeListName, fetched)) {
        reason = QStringLiteral("the server offers no signed list of the tree's files");
        return false;
    }
    m_codeList = SignedCodeList::read(fetched, m_files.signers(), reason);
    if (!m_codeList)
        return false;
    QString ignored;
    const auto accepted = SignedCodeList::read(m_files.codeList(), m_files.signers(), ignored);
    // With no readable accepted list, as on a first run, there is nothing to compare. An equal
    // signing time passes, so the same list can serve again.
    if (accepted && m_codeList->signedAt() < accepted->signedAt()) {
        reason = QStringLiteral("the server's list of the tree's files was signed at %1, before the list accepted at %2")
                     .arg(QString::fromStdString(m_codeList->signedAt()), QString::fromStdString(accepted->signedAt()));
        m_codeList.reset();
        return false;
    }
    // The path is kept because journalFor moves this very file into place as the new accepted
    // list.
    m_stagedCodeList = fetched;
    return true;
}

// The path checked is the copy's final place, so the commit must have moved it there first. True
// means only that the process started, not that the installed updater has been replaced.
bool UpdateEngine::LaunchSelfReplacement(const QString& runningPath) const
{
    std::string reason;
    if (!QFileInfo::exists(m_newUpdaterCopy)
        || !kelto::win::CodeSignature::verifyFile(
            m_newUpdaterCopy.toStdString(),
            kelto::win::CodeSignature::acceptedSigners(m_files.signers().toStdString()), &reason)) {
        LOG(ERROR) << "the updater copy is not started: " << reason;
        return false;
    }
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

bool UpdateEngine::stageItem(const ItemPolicy& policy, const QString& key, bool changed)
{
    const auto relativePath = m_remote.itemPath(key);
    if (!relativePath)
        return false;
    // An item counted as changed must have exactly the same path in both manifests, letter case
    // included.
    if (changed && m_local.itemPath(key) != relativePath) {
        tell(QStringLiteral("文件相对路径不一致！"));
        return false;
    }
    // The path is judged before the download, so a refused place costs no transfer, and the target
    // it yields serves the duplicate check below.
    const ItemPolicy::Judgement place = policy.place(*relativePath);
    if (!place.admitted) {
        LOG(ERROR) << "update item " << key.toStdString() << ": " << place.reason.toStdString();
        return false;
    }
    // Two keys, or one key in two groups, may lead to the same target. The first one staged serves
    // both, and the repeat counts as a success.
    if (m_stagedTargets.count(place.target))
        return true;
    const QString staged = m_commit.stagedFolder() + QStringLiteral("/tree") + ManifestPath::withSlashes(*relativePath);
    UpdateSteps::step();
    if (!QDir().mkpath(QFileInfo(staged).absolutePath())
        || !FtpTransfer::instance().FtpDownload(remotePath(*relativePath), staged))
        return false;
    // The size is added before the content is judged, so a file refused later still counts. The
    // default limit is 4 x 2^30 = 4294967296 bytes; a total of exactly that passes, and one byte
    // more fails the item and with it the run.
    m_stagedBytes += QFileInfo(staged).size();
    if (m_stagedBytes > s_largestRun) {
        LOG(ERROR) << "the update is larger than " << s_largestRun << " bytes; nothing is installed";
        return false;
    }
    // The second judgement needs the downloaded file itself, which is why it cannot be merged with
    // the first.
    const ItemPolicy::Judgement judgement = policy.judge(*relativePath, staged);
    if (!judgement.admitted) {
        LOG(ERROR) << "update item " << key.toStdString() << ": " << judgement.reason.toStdString();
        return false;
    }
    // The bits are set on the staged copy, before the commit moves it.
    if (judgement.executable && !madeExecutable(staged))
        return false;
    const bool updaterCopy = judgement.kind == ItemPolicy::Kind::UpdaterCopy;
    m_staged.push_back({judgement.target, staged, updaterCopy});
    m_stagedTargets.insert(judgement.target);
    // The target is remembered, not the staged path, because LaunchSelfReplacement starts the copy
    // after the move.
    if (updaterCopy)
        m_newUpdaterCopy = judgement.target;
    return true;
}

// The writers write into a copy of the local manifest, which the commit moves in last.
bool UpdateEngine::stageManifest(QString& staged)
{
    // QFile::copy does not overwrite an existing file, so this relies on the staging folder having
    // been cleared at the start of downloadAll.
    staged = m_commit.stagedFolder() + QStringLiteral("/manifest/") + manifestName;
    UpdateSteps::step();
    if (!QDir().mkpath(QFileInfo(staged).absolutePath()) || !QFile::copy(m_files.manifest(), staged))
        return false;
    FileManifest copy;
    return copy.LoadManifest(staged) && copy.takeItems(m_remote, m_changed, m_new);
}

// The folders in front of `target` below `top` that do not exist yet, and
// the entry that moves `staged` to `target`.
void UpdateEngine::addToJournal(UpdateJournal& journal, const QString& top, const QString& target,
                                const QString& staged) const
{
    // The walk goes upwards and puts each folder in front, so parents come before children: for
    // top "/r" and target "/r/a/b/x" with neither folder there, the list is "/r/a", "/r/a/b". It
    // ends at `top`, which is not listed itself.
    QStringList missing;
    for (QString folder = QFileInfo(target).absolutePath();
         folder.startsWith(top + QLatin1Char('/')) && !QFileInfo::exists(folder); folder = QFileInfo(folder).absolutePath())
        missing.prepend(folder);
    for (const QString& folder : missing) {
        // Targets that share a missing folder list it once.
        if (!journal.folders.contains(folder))
            journal.folders << folder;
    }
    // exists() follows a link and is false when its destination is gone, so links are asked for
    // separately; such a link still occupies the target.
    const QFileInfo info(target);
    journal.entries.push_back(
        {QDir::cleanPath(target), staged, m_commit.backupFor(staged), info.exists() || info.isSymLink()});
}

UpdateJournal UpdateEngine::journalFor(const QString& stagedManifest) const
{
    UpdateJournal journal;
    const QString root = QDir::cleanPath(m_root);
    for (const StagedItem& item : m_staged)
        addToJournal(journal, root, item.target, item.staged);
    // The accepted list stays beside the program: no older list is accepted after it.
    addToJournal(journal, root, m_files.codeList(), m_stagedCodeList);
    // The manifest goes last, so it does not name the new state before the files it describes have
    // been moved.
    addToJournal(journal, root, m_files.manifest(), stagedManifest);
    return journal;
}

// Stages each script and adds all of them to the open commit in one journal. It follows a
// successful RunUpdate; after a false result the caller still has to choose between rolling back
// and finishing.
bool UpdateEngine::DeployScripts(const ScriptDeployment& deployment)
{
    UpdateJournal more;
    const QString orcad = QDir::cleanPath(deployment.orcadFolder);
    // These targets are outside the install root's journal, so their folder is named as a place of
    // its own.
    more.places << orcad;
    for (const auto& [relative, bytes] : deployment.files) {
        // The relative path is appended without a separator here and in the target below, so it
        // has to begin with one.
        const QString staged = m_commit.stagedFolder() + QStringLiteral("/orcad") + relative;
        std::string error;
        UpdateSteps::step();
        if (!QDir().mkpath(QFileInfo(staged).absolutePath())
            || !kelto::win::writeFileAtomically(staged.toStdString(), bytes.toStdString(), &error)) {
            LOG(ERROR) << "OrCAD deployment: " << staged.toStdString() << " not staged: " << error;
            return false;
        }
        addToJournal(more, orcad, orcad + relative, staged);
    }
    QString reason;
    if (m_commit.commitMore(more, reason))
        return true;
    LOG(ERROR) << "OrCAD deployment not committed: " << reason.toStdString();
    return false;
}

// Changed items come first, then new ones. The result of the append is dropped, so a log that
// cannot be written does not fail the run.
void UpdateEngine::writeLog() const
{
    UpdateLog::append(m_files.log(), UpdateLog::runRecord(QDateTime::currentDateTime(), m_changed + m_new, m_remote));
}

bool UpdateEngine::RollbackUpdate()
{
    return m_commit.rollBack();
}

// Logged only once the run stands, so a rolled-back run is never logged.
bool UpdateEngine::FinishUpdate()
{
    // When finishing fails, nothing is logged and the caller gets false.
    if (!m_commit.finish())
        return false;
    writeLog();
    return true;
}
