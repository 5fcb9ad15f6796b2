/*
 * Submits documents together with their local files. A submission plans one upload per entry, runs
 * the batch through the shared file transfer, points the uploaded entries at their stored objects
 * and posts one relation request for all documents. The steps are joined by index: a result names
 * its place in the plan, and the plan names a document and a place in its file list, so neither
 * list may be reordered in between. When the relation request fails, the document ids are kept,
 * and the next submission reads those documents' stored files again before it plans.
 */
#include "serverapi/CFuncCommon.h"

#include "foundation/CFunTransferFile.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/TransferProgressWindow.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QScopeGuard>

namespace {

// The flag has three states: an entry without it, or with some other text, is neither stored nor
// local, so this is not the negation of isLocalFile.
bool isStoredFile(const DocFileMap& file)
{
    return file.value(QStringLiteral("IsLocalFile")).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// An entry that is rewritten once uploaded (one marked neither way is
// uploaded but never linked).
bool isLocalFile(const DocFileMap& file)
{
    return file.value(QStringLiteral("IsLocalFile")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString attachmentIdOf(const BOMInfo& document)
{
    return document.propertyValue(PropKind_Doc, QStringLiteral("attachmentId"));
}

} // namespace

// The acquire load pairs with the release store, so whoever sees the pointer also sees the
// finished object. The second check under the lock keeps two first callers from creating two
// instances.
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

// Relays the path of the file in progress. During a submission the signal is connected to that
// submission's progress window, which lives on the stack and drops the connection when it is
// destroyed.
void CFuncCommon::slot_FileProgress(TransResInfo code)
{
    emit sig_SetProcessValue(code.LocalPath);
}

bool CFuncCommon::ensureTransfer()
{
    if (!transfer) {
        // Created once and owned through the parent, so the signal is connected once as well. The
        // connection is queued: the slot runs from this object's event loop, not inside the code
        // that emits the event.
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

// Walks the documents in order and reads their current file lists. The indexes it records are
// valid as long as those lists keep their order, so a change to the stored files has to come
// before this call.
QVector<CFuncCommon::PlannedUpload> CFuncCommon::planUploads(const QVector<BOMInfo>& documents)
{
    QVector<PlannedUpload> plan;
    for (int document = 0; document < documents.size(); ++document) {
        const QString attachmentId = attachmentIdOf(documents[document]);
        if (attachmentId.isEmpty())
            continue;
        // One uuid per document, shared by its files of type "2" and "0"; each other file gets a
        // fresh one. With attachment id "A7", files of types 2, 0 and 3 are named A7/u1/...,
        // A7/u1/... and A7/u2/... . The middle part is what shadowLinkCode cuts out, so the shared
        // uuid gives the first two the same link code.
        const QString documentUuid = SessionStore::newUuid();
        const DocFileList files = documents[document].document().getFiles();
        for (int place = 0; place < files.size(); ++place) {
            const DocFileMap& file = files[place];
            if (!file.contains(QStringLiteral("IsLocalFile")) || isStoredFile(file))
                continue;
            if (!file.contains(QStringLiteral("url")))
                break;
            const QString fileType = file.value(QStringLiteral("fileType"));
            const bool sharesDocumentUuid = fileType == QLatin1String("2") || fileType == QLatin1String("0");
            const QString url = file.value(QStringLiteral("url"));
            plan.append({document, place, url,
                         attachmentId + QLatin1Char('/') + (sharesDocumentUuid ? documentUuid : SessionStore::newUuid())
                             + QLatin1Char('/') + SessionStore::getFileName(url)});
        }
    }
    return plan;
}

bool CFuncCommon::runUploads(const QVector<PlannedUpload>& plan, const TransferProgressWindow& progress,
                             StoredNames& uploaded, QString& error, QVector<TransResInfo>& results)
{
    // A cancel before the batch starts leaves nothing queued for the next one.
    if (progress.cancelled())
        return false;
    for (const PlannedUpload& upload : plan)
        transfer->addUpload(upload.localPath, upload.remoteName);
    // A cancel counts even when the batch itself succeeded, so no stored names are handed on and
    // nothing gets related.
    if (!transfer->uploadFiles(SessionStore::newUuid(), error, results) || progress.cancelled())
        return false;
    // Each result names its place in the queue, which is its place in the plan.
    for (const TransResInfo& result : results) {
        // An index outside the plan is ignored instead of being used to read past its end. A
        // planned entry without a result stays out of `uploaded`, and relatedDocuments then leaves
        // it as it is.
        if (result.FileIndex >= 0 && result.FileIndex < plan.size()) {
            const PlannedUpload& upload = plan[result.FileIndex];
            uploaded.insert({upload.document, upload.file}, result.Info);
        }
    }
    return true;
}

QVector<QJsonObject> CFuncCommon::relatedDocuments(const QVector<BOMInfo>& documents,
                                                   const StoredNames& uploaded) const
{
    QVector<QJsonObject> objects;
    for (int index = 0; index < documents.size(); ++index) {
        BOMInfo document = documents[index];
        if (attachmentIdOf(document).isEmpty())
            continue;
        CDocPropertyEnum& files = document.document();
        // The places in `uploaded` refer to the list as it was planned, so the loop runs over a
        // copy while entries are removed and added. With local files at places 0 and 2, replacing
        // the first in the live list could shift the third, and its stored name would go to the
        // wrong entry.
        const DocFileList original = files.getFiles();
        for (int place = 0; place < original.size(); ++place) {
            const DocFileMap& file = original[place];
            const auto storedName = uploaded.constFind({index, place});
            if (isLocalFile(file) && storedName != uploaded.cend()) {
                DocFileMap stored;
                makeStoredFileEntry(file, shadowLinkCode(*storedName), *storedName, stored);
                files.removeFile(file);
                files.addFile(stored);
            }
        }
        QJsonObject object;
        // A document that lacks a required property is left out, and the others still go into the
        // request.
        if (buildDocJson(document, object))
            objects.append(object);
    }
    return objects;
}

CFuncCommon::FilesSubmission CFuncCommon::submitDocsWithFiles(const QVector<BOMInfo>& submitted)
{
    // Events flow during the upload, so a second submission could start from
    // another window meanwhile; it is refused until this one ends.
    if (m_submitting || !ensureTransfer())
        return FilesSubmission::Failed;
    m_submitting = true;
    // Clears the flag on each way out, early returns included; a flag left set would refuse all
    // later submissions.
    const auto done = qScopeGuard([this] { m_submitting = false; });
    QVector<BOMInfo> documents = submitted;
    // Has to run before planUploads, because it exchanges entries in the file lists whose places
    // the plan records.
    if (!readStoredFilesAgain(documents))
        return FilesSubmission::Failed;

    TransferProgressWindow progress(transfer);
    connect(this, &CFuncCommon::sig_SetProcessValue, &progress, &TransferProgressWindow::slot_IncreaseValue);
    const auto reportNothingToUpload = [&progress] {
        progress.close();
        DlgMessageBox::information(QString(), tr("There is no valid upload file"));
        return FilesSubmission::NothingToUpload;
    };
    const QVector<PlannedUpload> plan = planUploads(documents);
    // The transfer refuses an empty batch as a failure; nothing to upload is
    // its own case.
    if (plan.isEmpty())
        return reportNothingToUpload();
    progress.startTransfer(plan.size());
    QString error;
    QVector<TransResInfo> results;
    StoredNames uploaded;
    if (!runUploads(plan, progress, uploaded, error, results)) {
        progress.close();
        QCoreApplication::processEvents();
        // The user asked for the stop; there is nothing to report.
        if (!progress.cancelled())
            DlgErrorTipTable::showTransferFailures(results, error);
        return FilesSubmission::Failed;
    }
    // Handles a click on cancel that is still waiting in the event queue. This is the last point
    // at which the submission can stop without having sent the relation request.
    QCoreApplication::processEvents();
    if (progress.cancelled())
        return FilesSubmission::Failed;
    progress.finishWith(plan.size() + 2, tr("Building Docs and Files RelationShip!"));

    const QVector<QJsonObject> objects = relatedDocuments(documents, uploaded);
    if (objects.isEmpty())
        return reportNothingToUpload();
    const bool related = submitDocFiles(objects);
    // One request carries all the documents, so its outcome holds for each of them: success clears
    // their ids, failure marks them for another reading of their stored files.
    for (const QJsonObject& object : objects) {
        const QString id = object.value(QStringLiteral("id")).toString();
        if (related)
            m_unsettledDocuments.remove(id);
        else
            m_unsettledDocuments.insert(id);
    }
    return related ? FilesSubmission::Related : FilesSubmission::Failed;
}

bool CFuncCommon::submitDocFiles(const QVector<QJsonObject>& documents)
{
    QJsonArray data;
    for (const QJsonObject& document : documents)
        data.append(document);
    QString reply;
    const int status = transport.postJsonSync(server_call::url(QStringLiteral("/gds-be/inter/submitDocFiles")),
                                              QJsonObject{{"data", data}}, server_call::kTimeoutMs, reply);
    if (!reply_check::passes({processer, &CFuncHttpsDataProcesser::analyzeSubmitDocFilesRes,
                              processer.submitDocFilesResCode, processer.submitDocFilesResMessage},
                             status, reply))
        return false;
    // A reply can pass the general check and still report that the relation was not made. The flag
    // lives in the shared processer, so it is read before another reply is analyzed.
    if (!processer.submitDocFilesResSuccess) {
        DlgMessageBox::information(QString(), tr("Doc and File RelationShip Bulid Fail!"));
        return false;
    }
    return true;
}
