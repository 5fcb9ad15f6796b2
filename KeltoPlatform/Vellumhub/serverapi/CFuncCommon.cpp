#include "serverapi/CFuncCommon.h"

#include "foundation/CFunTransferFile.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/DlgProgressBar.h"
#include "widgets/ModalAnswerer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>

namespace {

constexpr int kTimeoutMs = 120000;

bool isStoredFile(const DocFileMap& file)
{
    return file.value(QStringLiteral("IsLocalFile")).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

CDocPropertyEnum& documentFiles(BOMInfo& document)
{
    return *dynamic_cast<CDocPropertyEnum*>(document.enumOf(PropKind_Doc));
}

const CDocPropertyEnum& documentFiles(const BOMInfo& document)
{
    return *dynamic_cast<const CDocPropertyEnum*>(document.enumOf(PropKind_Doc));
}

QString attachmentIdOf(const BOMInfo& document)
{
    CBasePropertyUnit unit;
    return document.getProperty(PropKind_Doc, QStringLiteral("attachmentId"), unit) ? unit.getValue() : QString();
}

// Closes the progress window at every end of a submission.
struct ProgressWindow {
    QPointer<DlgProgressBar> dialog;
    ~ProgressWindow()
    {
        if (dialog) {
            dialog->close();
            dialog->deleteLater();
        }
    }
};

} // namespace

CFuncCommon* CFuncCommon::instance()
{
    static QAtomicPointer<CFuncCommon> created;
    static QMutex mutex;
    if (CFuncCommon* existing = created.loadAcquire())
        return existing;
    QMutexLocker lock(&mutex);
    if (!created.loadRelaxed())
        created.storeRelease(new CFuncCommon());
    return created.loadRelaxed();
}

CFuncCommon::CFuncCommon() : transport(this)
{
}

void CFuncCommon::slot_FileProgress(TransResInfo code)
{
    emit sig_SetProcessValue(code.LocalPath);
}

bool CFuncCommon::ensureTransfer()
{
    if (!transfer) {
        transfer = new CFunTransferFile(this);
        connect(transfer, &CFunTransferFile::sig_TransferEvent, this, &CFuncCommon::slot_FileProgress,
                Qt::QueuedConnection);
    }
    // Configured for every submission: a later login may have chosen a tenant
    // with another storage, and other transfers may have configured the
    // library since.
    if (transfer->configServer(SessionStore::instance()->getFileServerConfig()))
        return true;
    DlgMessageBox::information(QString(), tr("File SerInit Fail!"));
    return false;
}

int CFuncCommon::queueUploads(const QVector<BOMInfo>& documents)
{
    for (const BOMInfo& document : documents) {
        const QString attachmentId = attachmentIdOf(document);
        if (attachmentId.isEmpty())
            continue;
        const QString documentUuid = SessionStore::newUuid();
        for (const DocFileMap& file : documentFiles(document).getFiles()) {
            if (!file.contains(QStringLiteral("IsLocalFile")) || isStoredFile(file))
                continue;
            if (!file.contains(QStringLiteral("url")))
                break;
            const QString fileType = file.value(QStringLiteral("fileType"));
            const bool sharesDocumentUuid = fileType == QLatin1String("2") || fileType == QLatin1String("0");
            const QString url = file.value(QStringLiteral("url"));
            transfer->addUpload(url, attachmentId + QLatin1Char('/')
                                         + (sharesDocumentUuid ? documentUuid : SessionStore::newUuid())
                                         + QLatin1Char('/') + SessionStore::getFileName(url));
        }
    }
    return transfer->uploadCount();
}

QVector<QJsonObject> CFuncCommon::relatedDocuments(const QVector<BOMInfo>& documents,
                                                   const QVector<TransResInfo>& uploaded) const
{
    QVector<QJsonObject> objects;
    for (BOMInfo document : documents) {
        if (attachmentIdOf(document).isEmpty())
            continue;
        CDocPropertyEnum& files = documentFiles(document);
        DocFileList localFiles;
        files.getLocalFiles(localFiles);
        for (const DocFileMap& file : localFiles) {
            if (!file.contains(QStringLiteral("url")))
                continue;
            const auto result = std::find_if(uploaded.cbegin(), uploaded.cend(), [&file](const TransResInfo& info) {
                return info.LocalPath == file.value(QStringLiteral("url"));
            });
            if (result == uploaded.cend())
                continue;
            DocFileMap stored;
            makeStoredFileEntry(file, shadowLinkCode(result->Info), result->Info, stored);
            files.removeFile(file);
            files.addFile(stored);
        }
        QJsonObject object;
        if (buildDocJson(document, object))
            objects.append(object);
    }
    return objects;
}

void CFuncCommon::showUploadFailures(const QVector<TransResInfo>& results, const QString& error) const
{
    QStringList lines;
    for (const TransResInfo& result : results)
        lines << QStringLiteral("%1:%2").arg(result.LocalPath, result.Info);
    if (!error.isEmpty())
        lines << error;
    DlgErrorTipTable table;
    table.setErrorList(lines);
    ModalAnswerer::exec(table);
}

bool CFuncCommon::submitDocsWithFiles(const QVector<BOMInfo>& documents)
{
    // Events flow during the upload, so a second submission could start from
    // another window meanwhile; it is refused until this one ends.
    if (m_submitting || !ensureTransfer())
        return false;
    m_submitting = true;
    const auto done = qScopeGuard([this] { m_submitting = false; });

    ProgressWindow progress;
    progress.dialog = new DlgProgressBar(tr("File Transfer"));
    connect(this, &CFuncCommon::sig_SetProcessValue, progress.dialog.data(), &DlgProgressBar::slot_IncreaseValue);
    progress.dialog->setWindowModality(Qt::NonModal);
    progress.dialog->show();
    progress.dialog->setMaximum(100);
    progress.dialog->setValue(1, tr("Start Prepare Data!"));

    const int queued = queueUploads(documents);
    progress.dialog->setMaximum(queued + 2);
    progress.dialog->setValue(2, tr("Start Translate File!"));
    QString error;
    QVector<TransResInfo> uploaded;
    if (!transfer->uploadFiles(SessionStore::newUuid(), error, uploaded)) {
        if (progress.dialog)
            progress.dialog->close();
        QCoreApplication::processEvents();
        showUploadFailures(uploaded, error);
        return false;
    }
    QCoreApplication::processEvents();
    if (progress.dialog)
        progress.dialog->setValue(queued + 2, tr("Building Docs and Files RelationShip!"));

    const QVector<QJsonObject> objects = relatedDocuments(documents, uploaded);
    if (objects.isEmpty()) {
        if (progress.dialog)
            progress.dialog->close();
        DlgMessageBox::information(QString(), tr("There is no valid upload file"));
        return false;
    }
    return submitDocFiles(objects);
}

bool CFuncCommon::submitDocFiles(const QVector<QJsonObject>& documents)
{
    QJsonArray data;
    for (const QJsonObject& document : documents)
        data.append(document);
    QString reply;
    const int status = transport.postJsonSync(
        SessionStore::instance()->getServerUrl() + QStringLiteral("/gds-be/inter/submitDocFiles"),
        QJsonObject{{"data", data}}, kTimeoutMs, reply);
    if (status != 200) {
        processer.showRequestError(status, QString());
        return false;
    }
    if (!processer.analyzeSubmitDocFilesRes(reply)) {
        processer.showAnalysisError(reply, QString());
        return false;
    }
    if (processer.submitDocFilesResCode != 200) {
        processer.showResultError(processer.submitDocFilesResMessage, reply);
        return false;
    }
    if (!processer.submitDocFilesResSuccess) {
        DlgMessageBox::information(QString(), tr("Doc and File RelationShip Bulid Fail!"));
        return false;
    }
    return true;
}
