/*
 * Compares the local manifest with the server's and sends what differs over FTP. PrepareUpload
 * fills m_local and m_remote, DecideUploads turns them into the key lists m_changed and m_new, and
 * UploadLocalChanges works from those lists, so the three calls belong to one session and one
 * order. The key lists drive both the file transfers and the entries later taken into the server's
 * manifest. Each transfer goes through the shared FtpTransfer instance, whose lastFailure must be
 * read before another transfer starts.
 */
#include "Freshet/transfer/UploadSession.h"

#include "Freshet/dialogs/CProgressDlg.h"
#include "Freshet/engine/UpdateCommandLine.h"
#include "Freshet/manifest/ManifestPair.h"
#include "Freshet/manifest/ManifestPath.h"
#include "Freshet/trust/ItemPolicy.h"
#include "Freshet/trust/SignedCodeList.h"
#include "Freshet/trust/UpdateTree.h"
#include "shared/modal/ModalBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString manifestName = QLatin1String(UpdateTree::kManifest);

void inform(const QString& text)
{
    ModalBox::show(nullptr, QStringLiteral("提示"), text, QMessageBox::Ok, QMessageBox::Information);
}

} // namespace

// Members are initialised in the order they are declared, so m_files must stay declared before
// m_remoteCopy, which asks the moved-in m_files for its folder, not the emptied parameter.
UploadSession::UploadSession(UpdaterFiles files, const QString& programPath)
    : m_files(std::move(files)), m_programPath(programPath), m_root(UpdateCommandLine::GetInstallRoot(programPath)),
      m_remoteCopy(QDir(m_files.downloads()).filePath(manifestName))
{
}

QString UploadSession::failureText(const FtpTransfer::Failure& failure)
{
    if (failure.code == 0 || failure.text.isEmpty())
        return QStringLiteral("错误码为0,系统无法找到错误原因！");
    return QStringLiteral("错误码：%1\n错误原因：%2").arg(failure.code).arg(failure.text);
}

QString UploadSession::remotePath(const QString& relativePath)
{
    // No separator is added here: the slashed form of the path has to bring its own leading "/".
    return m_files.GetFtpRootFolder(m_request) + ManifestPath::withSlashes(relativePath);
}

QString UploadSession::manifestRemotePath()
{
    // The folder text must already end with "/", as the name is appended directly.
    return remoteUpdateFolder() + manifestName;
}

QString UploadSession::remoteUpdateFolder()
{
    return m_files.remoteUpdateFolder(m_request);
}

bool UploadSession::PrepareUpload()
{
    // Both manifests are emptied first, so a failed fetch leaves no items of an earlier run for
    // DecideUploads to compare.
    m_local = FileManifest();
    m_remote = FileManifest();
    if (!QDir().mkpath(m_files.downloads()) || !FtpTransfer::instance().FtpDownload(manifestRemotePath(), m_remoteCopy))
        return false;
    // An empty install root counts as failure because local files are found as m_root plus the
    // item's path; without it they would be sought from the top of the file system.
    return ManifestPair::load(m_files.manifest(), m_local, m_remoteCopy, m_remote) && !m_root.isEmpty();
}

bool UploadSession::DecideUploads()
{
    // Cleared so that a second call does not list items twice.
    m_changed.clear();
    m_new.clear();
    for (const QString& group : m_local.groups()) {
        for (const QString& key : m_local.groupItems(group)) {
            const QString localPath = m_local.itemPath(key).value_or(QString());
            if (localPath.isEmpty())
                continue;
            // Times compare as text, which follows time order only when they are written
            // fixed-width with the largest unit first. Equal times, a missing server time or a
            // missing local time do not make an item changed.
            const auto remoteTime = m_remote.itemTime(key);
            // An item the server lacks yields an empty path here, which cannot equal the non-empty
            // local one, so it counts as new. This test comes before the time test: a moved item
            // is new whatever its time.
            if (m_remote.itemPath(key).value_or(QString()).compare(localPath, Qt::CaseInsensitive) != 0)
                m_new << key;
            else if (remoteTime && *remoteTime < m_local.itemTime(key).value_or(QString()))
                m_changed << key;
        }
    }
    return !m_changed.isEmpty() || !m_new.isEmpty();
}

bool UploadSession::UploadLocalChanges()
{
    // Runs before the progress window opens and before the first file is sent, so a refusal leaves
    // the server untouched.
    if (!codeListAdmitsAll())
        return false;
    CProgressDlg progress;
    progress.begin(m_files.LoadResText(QStringLiteral("IDS_STRIING_MESSAGE_2")), int(m_changed.size() + m_new.size()));
    // A failed changed item also skips the new ones. No message is added here, since uploadItem
    // reports a failed transfer itself.
    if (!uploadItems(m_changed, true, progress) || !uploadItems(m_new, false, progress)) {
        progress.close();
        return false;
    }
    // A failed transfer shows its cause from inside the call and then this general message;
    // entries that could not be taken into the manifest show only the general one.
    if (!publishCodeList() || !publishManifest()) {
        progress.close();
        ModalBox::show(nullptr, QString(), QStringLiteral("更新本地更新配置文件失败，自动更新失败！"), QMessageBox::Ok);
        return false;
    }
    progress.close();
    return true;
}

// Clients install only what the signed list names with its bytes, and only
// in the places the item policy allows, so nothing is sent unless the list,
// signed by an accepted signer, admits every item as a workstation would.
bool UploadSession::codeListAdmitsAll()
{
    QString reason;
    const std::optional<SignedCodeList> list = SignedCodeList::read(m_files.codeList(), m_files.signers(), reason);
    if (!list) {
        inform(QStringLiteral("签名清单不认可，未发布任何文件:\n") + reason);
        return false;
    }
    if (!serverListsAreNotNewer(*list))
        return false;
    // The policy keeps a pointer to the list, so the list must outlive it. The installed file
    // itself takes the place of the staged file in judge.
    const ItemPolicy policy(m_root, m_programPath, m_files.downloads(), m_files.signers(), &*list);
    QString refused;
    // Goes on after a refusal, so one message names all refused items, a line for each.
    for (const QString& key : m_changed + m_new) {
        const QString relativePath = m_local.itemPath(key).value_or(QString());
        const ItemPolicy::Judgement judgement = policy.judge(relativePath, m_root + ManifestPath::withSlashes(relativePath));
        if (!judgement.admitted)
            refused += judgement.reason + QLatin1Char('\n');
    }
    if (refused.isEmpty())
        return true;
    inform(QStringLiteral("签名清单不认可，未发布任何文件:\n") + refused);
    return false;
}

// Beside the manifest of the update folder, and in the root folder, where
// the workstations that read their manifest there (CAPP, office) look.
QStringList UploadSession::codeListFolders()
{
    return {remoteUpdateFolder(), m_files.GetFtpRootFolder(m_request) + QLatin1Char('/')};
}

// Workstations refuse a list signed before the newest they accepted, so a
// list older than the server's would stop every update that follows. A
// server's list that no accepted signer signed is no workstation's either.
bool UploadSession::serverListsAreNotNewer(const SignedCodeList& list)
{
    FtpTransfer& transfer = FtpTransfer::instance();
    // The prefix keeps the fetched list apart from a file of the plain list name in the same
    // folder.
    const QString fetched = QDir(m_files.downloads()).filePath(QStringLiteral("Server") + QLatin1String(UpdateTree::kCodeList));
    for (const QString& folder : codeListFolders()) {
        QFile::remove(fetched);
        if (!transfer.FtpDownload(folder + QLatin1String(UpdateTree::kCodeList), fetched)) {
            // A folder without a list has nothing to be older than, as on a first publication.
            // Other failures stop the run, because the server's signing time stays unknown.
            if (transfer.remoteFileWasMissing())
                continue;
            inform(failureText(transfer.lastFailure()));
            return false;
        }
        QString ignored;
        const std::optional<SignedCodeList> server = SignedCodeList::read(fetched, m_files.signers(), ignored);
        QFile::remove(fetched);
        // Only a strictly older list is refused: "2024-03-09T…" sorts before "2024-03-10T…", while
        // equal times pass, so the same list can be sent again after a run that broke off.
        if (server && list.signedAt() < server->signedAt()) {
            inform(QStringLiteral("本地签名清单（%1 签名）早于服务器上的签名清单（%2 签名，%3），未发布任何文件。")
                       .arg(QString::fromStdString(list.signedAt()), QString::fromStdString(server->signedAt()),
                            folder + QLatin1String(UpdateTree::kCodeList)));
            return false;
        }
    }
    return true;
}

bool UploadSession::publishCodeList()
{
    FtpTransfer& transfer = FtpTransfer::instance();
    const QString name = QLatin1String(UpdateTree::kCodeList);
    // A failure in the second folder leaves the new list in the first; the next run with the same
    // list still passes serverListsAreNotNewer.
    for (const QString& folder : codeListFolders()) {
        if (!transfer.FtpUploadReplacing(folder + name, m_files.codeList())) {
            inform(failureText(transfer.lastFailure()));
            return false;
        }
    }
    return true;
}

// The first item that fails ends the run.
bool UploadSession::uploadItems(const QStringList& keys, bool changed, CProgressDlg& progress)
{
    for (const QString& key : keys) {
        if (!uploadItem(key, changed))
            return false;
        progress.advance();
    }
    return true;
}

bool UploadSession::uploadItem(const QString& key, bool changed)
{
    const auto relativePath = m_local.itemPath(key);
    if (!relativePath)
        return false;
    // This comparison is exact, while DecideUploads ignores letter case: an item whose path
    // differs only in case can be listed as changed there and is stopped here.
    if (changed && m_remote.itemPath(key) != relativePath) {
        ModalBox::show(nullptr, QString(), QStringLiteral("文件相对路径不一致！"), QMessageBox::Ok);
        return false;
    }
    FtpTransfer& transfer = FtpTransfer::instance();
    if (transfer.FtpUpload(remotePath(*relativePath), m_root + ManifestPath::withSlashes(*relativePath)))
        return true;
    inform(failureText(transfer.lastFailure()));
    return false;
}

// The entries go into the work folder's copy of the server's manifest,
// which then replaces the server's.
bool UploadSession::publishManifest()
{
    // The upload below reads the file m_remoteCopy, not m_remote, so the entries must be in that
    // file before it starts.
    if (!m_remote.takeItems(m_local, m_changed, m_new))
        return false;
    FtpTransfer& transfer = FtpTransfer::instance();
    if (transfer.FtpUploadReplacing(manifestRemotePath(), m_remoteCopy))
        return true;
    inform(failureText(transfer.lastFailure()));
    return false;
}
