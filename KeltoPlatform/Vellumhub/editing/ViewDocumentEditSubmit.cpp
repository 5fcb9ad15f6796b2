// ViewDocumentEdit: the lock, the checks against the server and the submission.
#include "editing/ViewDocumentEdit.h"

#include "foundation/CBizDocValidator.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/CLifeStaValidator.h"
#include "foundation/SessionStore.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyCheck.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgLoading_Gen.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

namespace {

// First argument of CLifeStaValidator::validate in checkLifeState; the material view passes 0 in
// that place.
constexpr int kDocumentObject = 1;

} // namespace

// Takes and releases through the same request, so a release also counts as failed when the reply
// has no lockCode or the parsed code is -1. Both id and pubts must be filled before anything is
// sent. On success the reply's lock fields, and its pubts if it has one, go into the document, so
// the next call sends the newer pubts.
bool ViewDocumentEdit::lock(const QString& id, const QString& pubts, bool lock)
{
    if (id.isEmpty()) {
        showNotice(tr("Document oid is empty!Get Lock fail!"));
        return false;
    }
    if (pubts.isEmpty()) {
        showNotice(tr("Document pubts is empty!Get Lock fail!"));
        return false;
    }
    const QJsonObject item{{QStringLiteral("id"), id}, {QStringLiteral("lock"), lock},
                           {QStringLiteral("isForce"), false}, {QStringLiteral("pubts"), pubts}};
    if (m_replyStep.postJson(server_call::url(QStringLiteral("/gds-be/inter/aptDocsBizLock")),
                             QJsonObject{{QStringLiteral("data"), QJsonArray{item}}},
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeDocsBizLock, m_processer->docsBizLockCode,
                              m_processer->docsBizLockMessage})
        != reply_check::Verdict::Usable)
        return false;
    // A reply that does not say whether the lock was granted grants nothing.
    if (!m_processer->docsBizLock.contains(QStringLiteral("lockCode")) || m_processer->docsLockCode == -1) {
        showNotice(tr("Document get Lock Fail:") + m_processer->docsBizLockMessage);
        return false;
    }
    copyLockState(m_processer->docsBizLock, documentLockNames(), document);
    fillForm(document, false);
    return true;
}

void ViewDocumentEdit::refreshLockInfo()
{
    const QString code = current(QStringLiteral("code"));
    const QString revision = current(QStringLiteral("revision"));
    if (code.isEmpty() || revision.isEmpty())
        return;
    QString reply;
    // The lambda keeps the overlay up for the request alone: it is gone before the reply is
    // analyzed, while the reply text outlives it for the log.
    const int status = [&] {
        const OverlayCover cover(*DlgLoading_Gen::getInstance(), this);
        return m_https->getSync(detailUrl(code, revision), server_call::kTimeoutMs, reply);
    }();
    // A quiet refresh: the release that follows reports what matters.
    if (status != 200 || !m_processer->analyzeDocDetail(reply) || m_processer->docDetailCode != 200) {
        LOG(INFO) << "Document lock refresh failed: " << status << ' ' << reply.toStdString();
        return;
    }
    copyLockState(m_processer->docDetail, documentLockNames(), document);
}

void ViewDocumentEdit::unlockOnClose()
{
    // Only a lock this view took is released: a refused one may be another
    // user's.
    if (!m_holdsLock)
        return;
    // The release sends pubts, so the server's present one is fetched first. If that read fails,
    // the release is still tried with the pubts already held. A refused release leaves m_holdsLock
    // set, so a later call tries again.
    refreshLockInfo();
    if (lock(current(QStringLiteral("id")), current(QStringLiteral("pubts")), false))
        m_holdsLock = false;
}

// Looks in two places of group 1. For `lctemplate_id` it first takes the value stored under that
// name; if that is empty it turns to `lctemplate_id_name` and reads the sub-value `lctemplate_id`
// from it, or its plain value when it is filled and has no aliases.
QString ViewDocumentEdit::lifecycleId(const CBasePropertyEnum& record, const QString& idName)
{
    const QString own = record.group(1).value(idName).getValue();
    if (!own.isEmpty())
        return own;
    const CBasePropertyUnit named = record.group(1).value(idName + QStringLiteral("_name"));
    return named.hasAliases() || named.isEmpty() ? named.subValue(idName) : named.getValue();
}

bool ViewDocumentEdit::checkLifeState(int action, const CBasePropertyEnum& record)
{
    const QString stateId = lifecycleId(record, QStringLiteral("lctemplate_attribute_id"));
    const QString templateId = lifecycleId(record, QStringLiteral("lctemplate_id"));
    if (stateId.isEmpty() || templateId.isEmpty()) {
        showNotice(tr("life cycle temp id or life cycle state id is null!"));
        return false;
    }
    // The validator refuses by throwing, so reaching the end of the block means the action is
    // allowed. Only its own exception type is turned into a notice; another one would pass on to
    // the caller.
    try {
        CLifeStaValidator validator;
        validator.validate(kDocumentObject, action, stateId, templateId);
    } catch (const CLifeStaValidator::CLifeStaValidateException& refusal) {
        showNotice(refusal.getMsg());
        return false;
    }
    return true;
}

// False means that slot_clickOK submits without asking, which covers a new document, a missing
// code or revision, an unreadable server version and one without differences. The material view
// decides otherwise for the unreadable case and asks the user.
bool ViewDocumentEdit::compareWithServer(const CDocPropertyEnum& record, ChangeList& changes)
{
    const QString code = record.group(1).value(QStringLiteral("code")).getValue();
    const QString revision = record.group(1).value(QStringLiteral("revision")).getValue();
    if (!record.isModified() || code.isEmpty() || revision.isEmpty())
        return false;
    const reply_check::Verdict verdict = m_replyStep.get(detailUrl(code, revision),
                                                         {*m_processer, &CFuncHttpsDataProcesser::analyzeDocDetail,
                                                          m_processer->docDetailCode, m_processer->docDetailMessage});
    // Unread, the server's version is unknown: OK submits all the same.
    if (verdict == reply_check::Verdict::Refused)
        requestDefaultData();
    if (verdict != reply_check::Verdict::Usable)
        return false;
    return changedOnServer(m_processer->docDetail, record, changes);
}

void ViewDocumentEdit::slot_clickOK()
{
    if (!m_unusable.isEmpty()) {
        showNotice(m_unusable);
        return;
    }
    // The merge works on a copy, so cancelling the confirmation leaves no merged values behind in
    // the document.
    CDocPropertyEnum record = document;
    record.mergeGroup2(MergeOptions{true, true, true});
    ChangeList changes;
    if (!compareWithServer(record, changes)) {
        submit(record);
        return;
    }
    // A changed lifecycle state ends the submission at once, whereas the user may choose to
    // overwrite other differences. It therefore has to be tested before the dialog opens.
    if (changesField(changes, QStringLiteral("lctemplate_attribute_id_name"))) {
        showNotice(tr("The document lifecycle state are inconsistent of cad and web"));
        return;
    }
    DlgErrorTipTable confirmation;
    confirmation.setTitle(tr("Those value in cloud was changed,whould you continue to upload?"));
    confirmation.setErrorList(changeLines(changes));
    if (confirmation.exec() == QDialog::Accepted)
        submit(record);
}

bool ViewDocumentEdit::buildDocJson(const CDocPropertyEnum& record, QJsonArray& rows, QStringList* missing) const
{
    const QJsonObject row = submissionRow(record);
    // A document on the server is identified by code, revision and id; a new one needs its class
    // and name instead. The test is for the key in the row: submissionRow leaves out empty
    // sub-values of a reference but writes a plain value even when it is empty.
    const QStringList needed = record.isModified()
        ? QStringList{QStringLiteral("code"), QStringLiteral("revision"), QStringLiteral("id")}
        : QStringList{QStringLiteral("doc_classfiy_id"), QStringLiteral("name")};
    QStringList absent;
    for (const QString& name : needed) {
        if (!row.contains(name) || row.value(name).isNull())
            absent << name;
    }
    // Written on success too, as an empty list, so the caller never reads names from an earlier
    // call. `rows` grows only when nothing is absent.
    if (missing)
        *missing = absent;
    if (!absent.isEmpty())
        return false;
    rows.append(row);
    return true;
}

void ViewDocumentEdit::submit(const CDocPropertyEnum& record)
{
    QMap<QString, QVector<JsonRes>> groups;
    QStringList groupKeys;
    SessionStore::instance()->getDocForm(groups, groupKeys);
    // The validator is given pointers to the record and to these two locals, so they have to stay
    // alive until passesSubmitChecks returns.
    CBizDocValidator validator(&record, &groupKeys, &groups);
    if (!passesSubmitChecks(validator, record))
        return;
    QJsonArray rows;
    QStringList missing;
    // A row the server could not take is not sent: the user learns what it lacks.
    if (!buildDocJson(record, rows, &missing)) {
        // A non-empty text in this signal reports a failure; postSubmission sends an empty one for
        // success.
        emit signal_SubmitRes(tr("The document lacks: %1").arg(missing.join(QStringLiteral(", "))));
        return;
    }
    const QJsonObject body = submissionBody(rows, record.isModified());
    LOG(INFO) << QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    static const SubmitRoute route{QStringLiteral("/gds-be/inter/submitDocs"),
                                   &CFuncHttpsDataProcesser::analyzeSubmitDocsRes,
                                   &CFuncHttpsDataProcesser::submitDocsResCode,
                                   &CFuncHttpsDataProcesser::submitDocsResMessage,
                                   &CFuncHttpsDataProcesser::submitDocsResSuccess,
                                   &CFuncHttpsDataProcesser::submitDocsResFields};
    // The body comes from the merged copy, but the view's own document is handed over to receive
    // the saved values. After a success it is marked as on the server, so the next OK sends its
    // row under `update`.
    postSubmission(m_replyStep, *m_processer, route, body, document, tr("Unknown Error"));
}
