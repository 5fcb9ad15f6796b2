/*
 * Carries one update run from manifest comparison to committed files. DecideUpdates sorts item
 * keys into m_changed and m_new, stageItem turns them into downloaded StagedItems, and journalFor
 * turns those into the moves that m_commit carries out. The steps depend on members the earlier
 * ones leave behind, such as m_remote from PrepareUpdate, so they must be called in order.
 * Downloads share the one FtpTransfer instance, so the login set in PrepareUpdate serves the whole
 * run.
 */
#include "Freshet/UpdateEngine.h"

#include "Freshet/CProgressDlg.h"
#include "Freshet/CadProcessCheck.h"
#include "Freshet/FtpTransfer.h"
#include "Freshet/GroupSelection.h"
#include "Freshet/ManifestPair.h"
#include "Freshet/SignedCodeList.h"
#include "Freshet/UpdateCommandLine.h"
#include "Freshet/UpdateLog.h"
#include "Freshet/UpdateSteps.h"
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

const QString manifestName = QStringLiteral("settings.ini");
const QString updateFolder = QStringLiteral("/common/Update/");

QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void tell(const QString& text)
{
    ModalBox::show(nullptr, QString(), text, QMessageBox::Ok);
}

bool replaced(const QString& from, const QString& to)
{
    UpdateSteps::step();
    // On POSIX systems rename replaces an existing target in one step, where QFile::rename would
    // refuse it. Both paths must lie on the same file system.
    return std::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0;
}

bool isWithin(const QString& path, const QString& folder)
{
    // The added "/" keeps "/opt/cad2" from counting as inside "/opt/cad". An empty folder, which
    // canonicalFilePath returns for a missing one, is ruled out first; otherwise any absolute path
    // would lie within it.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// A file, or nothing yet: an item never replaces a folder or anything else.
bool isReplaceableFile(const QString& target)
{
    std::error_code error;
    const std::filesystem::path path(target.toStdString());
    // symlink_status looks at the entry itself and status at what it leads to. A link to a regular
    // file therefore passes, while a dangling link is refused: it is not "not found", and nothing
    // regular stands behind it.
    const auto standing = std::filesystem::symlink_status(path, error).type();
    return standing == std::filesystem::file_type::not_found
           || std::filesystem::status(path, error).type() == std::filesystem::file_type::regular;
}

} // namespace

// Members are initialised in the order the class declares them, so m_files must stay ahead of
// m_work, and m_root and m_work ahead of m_commit. The request is kept by reference and has to
// outlive the engine.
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
    // Without a CAD name the request's connection settings are left unused and FtpTransfer keeps
    // the ones it has.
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
    // The chain stops at the first failure, so the manifest copy in the work folder is replaced
    // only by one that arrived whole.
    const bool fetchedWhole = QDir().mkpath(QFileInfo(fetched).absolutePath())
                              && FtpTransfer::instance().FtpDownload(remote, fetched) && replaced(fetched, remoteCopy);
    // Comes after the rename, because the fetched file lies in the staging area that this clears,
    // and before the failure return, so a partial download goes too.
    m_commit.clearWorkFiles();
    if (!fetchedWhole)
        return false;
    // An empty root is refused here because targets are formed as m_root plus "/...", which would
    // otherwise start at the top of the file system.
    return ManifestPair::load(m_files.manifest(), m_local, remoteCopy, m_remote) && !m_root.isEmpty();
}

// Where the server keeps the manifest and the signed list of code.
QString UpdateEngine::remoteManifestFolder()
{
    // These names keep the manifest directly in their root folder; the others have it below
    // "/common/Update/". fetchCodeList uses the same folder, so list and manifest stay side by
    // side.
    const bool rootFolderManifest =
        m_request.cadName == QLatin1String("CAPP") || GroupSelection::isOfficeName(m_request.cadName);
    return m_files.GetFtpRootFolder(m_request) + (rootFolderManifest ? QStringLiteral("/") : updateFolder);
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
    // No value means the selection itself failed, unlike an empty list; both end with nothing to
    // update.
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
            // An item whose local path is missing or different counts as new, whatever its time.
            // With the same path it counts as changed only if the local time is smaller. Times
            // compare as text, so "2020-01-09" is older than "2020-01-10", but only a format whose
            // text order is time order works. If either time is missing, the item is left alone.
            if (localPath.compare(remotePath, Qt::CaseInsensitive) != 0)
                m_new << key;
            else if (localTime && *localTime < m_remote.itemTime(key).value_or(QString()))
                m_changed << key;
            else
                touched = false;
            // Remembered for RunUpdate, which passes it to the check for running CAD programs.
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
    // Runs before anything is downloaded, so a refusal here has no staged files to clean up.
    if (!CadProcessCheck(m_files, m_request.cadName, m_globalCommonChanged).CloseRunningCadPrograms())
        return false;
    CProgressDlg progress;
    progress.begin(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_2")), int(m_changed.size() + m_new.size()));
    // Tested once up front, so a dead connection gets its own message instead of a failure list
    // naming each file.
    if (!FtpTransfer::instance().FtpTestConnection()) {
        progress.close();
        tell(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_5")));
        return false;
    }
    // downloadAll has already closed the progress window and shown its message when it returns
    // false.
    if (!downloadAll(progress))
        return false;
    QString stagedManifest;
    if (!stageManifest(stagedManifest)) {
        progress.close();
        tell(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_3")));
        return false;
    }
    QString reason;
    // journalFor examines the tree as it stands on disk, so it is built right before the commit,
    // after the staging has succeeded.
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
    // Clearing must precede fetchCodeList, which downloads into the staging folder, and the list
    // must be there before the first item, because stageItem asks it about each download.
    m_commit.clearWorkFiles();
    m_staged.clear();
    m_stagedTargets.clear();
    m_newUpdaterCopy.clear();
    fetchCodeList();
    QString failures;
    const auto stageEach = [&](const QStringList& keys, bool changed) {
        for (const QString& key : keys) {
            // A failed item does not stop the loop, so one message can name the failures together.
            // Progress advances either way and reaches the total given to begin().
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
    ModalBox::show(nullptr, QStringLiteral("提示"), QStringLiteral("以下文件下载失败:\n") + failures, QMessageBox::Ok,
                   QMessageBox::Information);
    m_commit.clearWorkFiles();
    return false;
}

// Without a list on the server signed by an accepted signer, no code
// installs; data still does.
void UpdateEngine::fetchCodeList()
{
    const QString fetched = m_commit.stagedFolder() + QStringLiteral("/list/") + SignedCodeList::kFileName;
    // Reset first, so that a list from an earlier call cannot stay in force when this fetch fails.
    // The failure is not returned: code items are then turned down one by one in stageItem.
    m_codeList = SignedCodeList();
    UpdateSteps::step();
    if (!QDir().mkpath(QFileInfo(fetched).absolutePath())
        || !FtpTransfer::instance().FtpDownload(remoteManifestFolder() + SignedCodeList::kFileName, fetched)) {
        LOG(WARNING) << "the server offers no signed list of code; no code is installed";
        return;
    }
    QString reason;
    if (auto list = SignedCodeList::read(fetched, m_files.signers(), reason))
        m_codeList = std::move(*list);
    else
        LOG(ERROR) << reason.toStdString() << "; no code is installed";
}

bool UpdateEngine::isUpdaterCopy(const QString& relativePath) const
{
    // Matches exactly, letter case included. A spelling such as "/Common/update/..." is not the
    // updater copy, but isBelowUpdateFolder still catches it and stageItem refuses it.
    return withSlashes(relativePath) == updateFolder + m_programName;
}

// In any letter case, as the installed tree may be read on Windows.
bool UpdateEngine::isBelowUpdateFolder(const QString& relativePath)
{
    return withSlashes(relativePath).startsWith(updateFolder, Qt::CaseInsensitive);
}

// The deepest folder of the target that exists must lie in the install root
// once links are resolved, and outside the updater's own folder: nothing is
// written through a link to elsewhere, and no update reaches the keys, the
// configuration or the manifest that decide what the updater trusts.
bool UpdateEngine::isInstallablePlace(const QString& target) const
{
    QFileInfo folder(QFileInfo(target).absolutePath());
    // A missing folder has no canonical path, so the search climbs until one exists. For
    // "/cad/a/b/f.dll" with only "/cad" present it tries "/cad/a/b" and "/cad/a" and stops at
    // "/cad"; the test for "/" ends the loop at the latest.
    while (!folder.exists() && folder.absoluteFilePath() != QLatin1String("/"))
        folder.setFile(folder.absolutePath());
    const QString resolved = folder.canonicalFilePath();
    return isWithin(resolved, QFileInfo(m_root).canonicalFilePath())
           && !isWithin(resolved, QFileInfo(m_files.programFolder()).canonicalFilePath());
}

// Native code must carry an accepted signature; it is then made executable,
// which a download does not make it.
bool UpdateEngine::isTrusted(const QString& staged) const
{
    // Data and scripts pass here without a signature; the signed list judges them afterwards in
    // stageItem.
    if (!SignedCodeList::isNativeCode(staged))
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
    // The path is noted at staging, but the file appears there only with the commit, so this has
    // to follow a successful RunUpdate. With no updater copy the path is empty and exists() is
    // false. The signature is checked again on the file that is about to be started.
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
    // The updater's own file is redirected into the work folder instead of the installed place;
    // LaunchSelfReplacement later starts it from there.
    const QString target = updaterCopy ? QDir(m_work).filePath(m_programName) : m_root + withSlashes(*relativePath);
    // Two items can lead to one target. The first one staged counts and the later one reports
    // success, so the journal holds one entry for each target.
    if (m_stagedTargets.count(target))
        return true;
    // The place is judged before the download, so a refused item costs no transfer. The updater
    // copy is exempt because its target is formed here from the program's own name.
    if (!updaterCopy && (isBelowUpdateFolder(*relativePath) || !isInstallablePlace(target))) {
        LOG(ERROR) << "update item " << key.toStdString() << " leads outside the files an update may write";
        return false;
    }
    if (!isReplaceableFile(target)) {
        LOG(ERROR) << "update item " << key.toStdString() << " names something that is not a file";
        return false;
    }
    // The item's path is mirrored below "/tree", apart from "/remote", "/list" and "/manifest", so
    // an item cannot overwrite the fetched list or the staged manifest.
    const QString staged = m_commit.stagedFolder() + QStringLiteral("/tree") + withSlashes(*relativePath);
    UpdateSteps::step();
    if (!QDir().mkpath(QFileInfo(staged).absolutePath()) || !FtpTransfer::instance().FtpDownload(remotePath(*relativePath), staged)
        || !isTrusted(staged))
        return false;
    QString reason;
    // For native code this comes on top of the signature: both must hold. The permission change in
    // isTrusted leaves the bytes, and so the hash, as they were.
    if (!m_codeList.admits(*relativePath, staged, reason)) {
        LOG(ERROR) << reason.toStdString();
        return false;
    }
    // Recorded only after the checks have passed, as journalFor moves whatever is in m_staged.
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
    // QFile::copy does not overwrite, so this relies on downloadAll having cleared the staging
    // folder first.
    if (!QDir().mkpath(QFileInfo(staged).absolutePath()) || !QFile::copy(m_files.manifest(), staged))
        return false;
    FileManifest copy;
    // Only this run's keys are handed over, so items of groups that were not selected are not
    // claimed as updated.
    return copy.LoadManifest(staged) && copy.takeItems(m_remote, m_changed, m_new);
}

// The folders in front of `target` below `top` that do not exist yet, and
// the entry that moves `staged` to `target`.
void UpdateEngine::addToJournal(UpdateJournal& journal, const QString& top, const QString& target,
                                const QString& staged) const
{
    QStringList missing;
    for (QString folder = QFileInfo(target).absolutePath();
         folder.startsWith(top + QLatin1Char('/')) && !QFileInfo::exists(folder); folder = QFileInfo(folder).absolutePath())
        missing.prepend(folder);
    for (const QString& folder : missing) {
        // Several items may need the same new folder; it is entered once.
        if (!journal.folders.contains(folder))
            journal.folders << folder;
    }
    const QFileInfo info(target);
    // The last field says whether something already stands at the target. exists() follows links
    // and is false for a dangling one, hence the extra isSymLink().
    journal.entries.push_back(
        {QDir::cleanPath(target), staged, m_commit.backupFor(staged), info.exists() || info.isSymLink()});
}

UpdateJournal UpdateEngine::journalFor(const QString& stagedManifest) const
{
    UpdateJournal journal;
    // addToJournal compares folders with the root as text, so a trailing or doubled separator has
    // to go first.
    const QString root = QDir::cleanPath(m_root);
    for (const StagedItem& item : m_staged)
        addToJournal(journal, root, item.target, item.staged);
    // Last, so that the manifest does not announce new times for files that have not been moved
    // yet.
    addToJournal(journal, root, m_files.manifest(), stagedManifest);
    return journal;
}

bool UpdateEngine::DeployScripts(const ScriptDeployment& deployment)
{
    UpdateJournal more;
    const QString orcad = QDir::cleanPath(deployment.orcadFolder);
    // OrCAD's folder can lie outside the install root, so the journal names it as a further place.
    more.places << orcad;
    for (const auto& [relative, bytes] : deployment.files) {
        // `relative` must begin with "/", as it is appended directly to both the staging folder
        // and OrCAD's folder.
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
    // Extends the commit made by RunUpdate, so that has to come first. On failure nothing is
    // rolled back here; that is left to the caller through RollbackUpdate.
    if (m_commit.commitMore(more, reason))
        return true;
    LOG(ERROR) << "OrCAD deployment not committed: " << reason.toStdString();
    return false;
}

void UpdateEngine::writeLog() const
{
    // Reads the key lists of DecideUpdates and the remote manifest, so they must still be those of
    // the finished run.
    UpdateLog::append(m_files.log(), UpdateLog::runRecord(QDateTime::currentDateTime(), m_changed + m_new, m_remote));
}

bool UpdateEngine::RollbackUpdate()
{
    return m_commit.rollBack();
}

// Logged only once the run stands, so a rolled-back run is never logged.
bool UpdateEngine::FinishUpdate()
{
    if (!m_commit.finish())
        return false;
    writeLog();
    return true;
}
