// The documents the server holds are updated here, the new ones added in
// DocumentPhaseNewDocuments.cpp.
#include "workflows/DocumentPhase.h"

#include "editing/ViewDocumentEdit.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/CLifeStaValidator.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "widgets/DlgErrorTipTable.h"
#include "widgets/DlgMessageBox.h"

#include <QJsonDocument>

#include <algorithm>

#include <glog/logging.h>

namespace {

constexpr int kEditable = 2;
const QString kDocumentFormUrl = QStringLiteral("/gds-be/billmeta/getbill?billno=40deda4a-a9ea-460f-93f4-21e3fa85914d");
const QString kSubmitDocsPath = QStringLiteral("/gds-be/inter/submitDocs");
// Key of the form container that queryDocumentForm searches for the workflow state. It must equal
// the server's container name exactly, or the field stays in the form.
const QString kBasicInformation = QStringLiteral("基础信息");

QString documentFieldText(const BOMInfo& record, const QString& name)
{
    return record.document().group(1).value(name).getValue();
}

// A parent comes before its children, so the root is entry 0. Duplicate removal and the numbers in
// checkDocumentsExist depend on this order.
void collectRecords(const BOMInfoNode& node, QVector<BOMInfo>& records)
{
    records.append(node.record);
    for (const BOMInfoNode* child : node.children())
        collectRecords(*child, records);
}

} // namespace

// The HTTP object, window and overlay are only borrowed and must outlive the phase; the reply
// processer is its own.
DocumentPhase::DocumentPhase(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay, Added added)
    : m_https(https)
    , m_window(window)
    , m_overlay(overlay)
    , m_replyStep(https, window, overlay)
    , m_added(std::move(added))
    , m_processer(std::make_unique<CFuncHttpsDataProcesser>())
{
}

DocumentPhase::~DocumentPhase() = default;

// The steps run in a fixed order and the first failing one ends the run: form, updates, additions,
// collection, files. Collection comes after the additions because it demands that every record is
// on the server. The result is true only when the file submission reports Related.
bool DocumentPhase::run(BOMInfoNode& tree)
{
    DocumentForm form;
    if (!queryDocumentForm(form)) {
        DlgMessageBox::information(QString(), tr("UI Request Fail!"));
        return false;
    }
    // The lambda limits the overlay cover to the updates; it is gone before addNewDocuments
    // starts.
    const bool updated = [&] {
        const OverlayCover cover(m_overlay, m_window);
        return updateExistingDocuments(form, tree);
    }();
    if (!updated || !addNewDocuments(form, tree))
        return false;
    QVector<BOMInfo> documents;
    if (!collectSubmittedDocuments(tree, documents))
        return false;
    return CFuncCommon::instance()->submitDocsWithFiles(documents) == CFuncCommon::FilesSubmission::Related;
}

bool DocumentPhase::queryDocumentForm(DocumentForm& form)
{
    if (m_replyStep.get(server_call::url(kDocumentFormUrl),
                        {*m_processer, &CFuncHttpsDataProcesser::analyzeBillMeta, m_processer->billMetaCode,
                         m_processer->billMetaMessage})
        != reply_check::Verdict::Usable)
        return false;
    form = m_processer->billMetaGroups;
    auto basic = form.find(kBasicInformation);
    if (basic != form.end()) {
        // Without wfstate in the form, it is not among the fields postDocument reads from a submit
        // reply, so that reply does not bring a workflow state into the record through them.
        const auto workflowState = std::find_if(basic->begin(), basic->end(), [](const JsonRes& field) {
            return field.cItemName == QLatin1String("wfstate");
        });
        if (workflowState != basic->end())
            basic->erase(workflowState);
    }
    return true;
}

// Joins the containers in the form's order: two containers with 3 and 4 fields give one list of 7.
QVector<JsonRes> DocumentPhase::formFields(const DocumentForm& form)
{
    QVector<JsonRes> fields;
    for (const QVector<JsonRes>& container : form)
        fields += container;
    return fields;
}

bool DocumentPhase::updateExistingDocuments(const DocumentForm& form, BOMInfoNode& node)
{
    const QVector<JsonRes> fields = formFields(form);
    // A record not yet on the server counts as passed here; it is left for addNewDocuments.
    bool passed = !node.record.enumFlagBit1(PropKind_Doc) || updateDocument(fields, node.record);
    for (BOMInfoNode* child : node.children()) {
        // The recursive call is made whatever passed already holds, so one refused document does
        // not keep its siblings from being updated. The failure still reaches run and stops the
        // later steps.
        if (!updateExistingDocuments(form, *child))
            passed = false;
    }
    return passed;
}

bool DocumentPhase::updateDocument(const QVector<JsonRes>& fields, BOMInfo& record)
{
    // The lifecycle is tested before the flag, so a refusal also fails a document that needs no
    // further post.
    if (!checkDocumentLifecycle(kEditable, record))
        return false;
    // Submitted from its edit dialog already.
    if (!record.document().flag())
        return true;
    // The result is ignored on purpose of the flow: a failed refresh does not stop the update. It
    // must precede buildDocumentJson, which reads the same document.
    refreshDocumentState(record.document());
    QJsonArray objects;
    QStringList missing;
    if (!buildDocumentJson(record, objects, &missing)) {
        DlgMessageBox::information(QString(),
                                   tr("Document %1 %2 is not sent: it lacks %3.")
                                       .arg(documentFieldText(record, QStringLiteral("code")),
                                            documentFieldText(record, QStringLiteral("revision")),
                                            missing.join(QStringLiteral(", "))));
        return false;
    }
    PropertyUnitMap saved;
    if (!postDocument(ViewPropertyForm::submissionBody(objects, true), server_call::kTimeoutMs, fields, saved))
        return false;
    takeSubmittedValues(saved, record);
    return true;
}

// Succeeds only when the reply is usable and its own success flag is set; saved is filled after
// both tests, so on failure it stays as the caller passed it. The server's message is shown for
// the second case.
bool DocumentPhase::postDocument(const QJsonObject& body, int timeoutMs, const QVector<JsonRes>& fields,
                                 PropertyUnitMap& saved)
{
    LOG(INFO) << QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    if (m_replyStep.postJson(server_call::url(kSubmitDocsPath), body,
                             {*m_processer, &CFuncHttpsDataProcesser::analyzeSubmitDocsRes,
                              m_processer->submitDocsResCode, m_processer->submitDocsResMessage},
                             timeoutMs)
        != reply_check::Verdict::Usable)
        return false;
    if (!m_processer->submitDocsResSuccess) {
        DlgMessageBox::information(QString(), m_processer->submitDocsResMessage);
        return false;
    }
    CFuncHttpsDataProcesser::fillUnitsFromJson(fields, m_processer->submitDocsResFields, saved);
    for (CBasePropertyUnit& unit : saved)
        unit.setOrigin(CBasePropertyUnit::kFormOrigin);
    return true;
}

void DocumentPhase::takeSubmittedValues(const PropertyUnitMap& saved, BOMInfo& record)
{
    record.insertUnits(PropKind_Doc, saved, true);
    // The flag is added to those the record has, leaving the others as they were.
    record.orFlags(PropKind_Doc, CBasePropertyEnum::FlagOnServer);
}

// Both ids are needed before the validator is asked. It reports a refusal by throwing, and the
// text of that exception is what the user sees.
bool DocumentPhase::checkDocumentLifecycle(int action, const BOMInfo& record)
{
    const CDocPropertyEnum& document = record.document();
    const QString stateId = ViewDocumentEdit::lifecycleId(document, QStringLiteral("lctemplate_attribute_id"));
    const QString templateId = ViewDocumentEdit::lifecycleId(document, QStringLiteral("lctemplate_id"));
    if (stateId.isEmpty() || templateId.isEmpty()) {
        DlgMessageBox::information(QString(), tr("life cycle temp id or life cycle state id is null!"));
        return false;
    }
    try {
        CLifeStaValidator validator;
        validator.validate(CLifeStaValidator::Object_Document, action, stateId, templateId);
    } catch (const CLifeStaValidator::CLifeStaValidateException& refusal) {
        DlgMessageBox::information(QString(), refusal.getMsg());
        return false;
    }
    return true;
}

// True means the server answered with status 200, not that the lock state was copied: an unusable
// reply also returns true and leaves the document unchanged. Without both code and revision no
// request is made.
bool DocumentPhase::refreshDocumentState(CDocPropertyEnum& document)
{
    const QString code = document.group(1).value(QStringLiteral("code")).getValue();
    const QString revision = document.group(1).value(QStringLiteral("revision")).getValue();
    if (code.isEmpty() || revision.isEmpty())
        return false;
    const QString url = server_call::url(QStringLiteral("/gds-be/inter/getDocDetailByCode?docCode="))
        + server_call::encoded(code) + QStringLiteral("&docVer=") + server_call::encoded(revision)
        + QStringLiteral("&file=1");
    QString reply;
    const int status = m_https.getSync(url, server_call::kTimeoutMs, reply);
    // Quiet: the update goes on with the values the document has.
    if (status != 200) {
        LOG(INFO) << "Document state refresh failed: " << status << ' ' << reply.toStdString();
        return false;
    }
    // analyzeDocDetail has to run first, since it parses the reply that docDetailCode is then read
    // from.
    if (!m_processer->analyzeDocDetail(reply) || m_processer->docDetailCode != 200) {
        LOG(INFO) << "Document state refresh unusable: " << reply.toStdString();
        return true;
    }
    ViewPropertyForm::copyLockState(m_processer->docDetail, ViewPropertyForm::documentLockNames(), document);
    return true;
}

// A document on the server must be identified, a new one only classified and named. With code and
// revision present but no id, an existing document gives missing = [id], returns false and leaves
// objects untouched.
bool DocumentPhase::buildDocumentJson(const BOMInfo& record, QJsonArray& objects, QStringList* missing)
{
    const QJsonObject object = ViewPropertyForm::submissionRow(record.document());
    const QStringList needed = record.enumFlagBit1(PropKind_Doc)
        ? QStringList{QStringLiteral("code"), QStringLiteral("revision"), QStringLiteral("id")}
        : QStringList{QStringLiteral("doc_classfiy_id"), QStringLiteral("name")};
    QStringList absent;
    for (const QString& name : needed) {
        // toString gives an empty string for a JSON value that is not a string, so a numeric id
        // would count as absent too.
        if (object.value(name).toString().isEmpty())
            absent << name;
    }
    if (missing)
        *missing = absent;
    if (!absent.isEmpty())
        return false;
    objects.append(object);
    return true;
}

bool DocumentPhase::collectSubmittedDocuments(const BOMInfoNode& tree, QVector<BOMInfo>& documents)
{
    documents.clear();
    collectRecords(tree, documents);
    removeDuplicateDocuments(documents);
    if (documents.isEmpty()) {
        DlgMessageBox::information(QString(), tr("Not Find Submit Doc!"));
        return false;
    }
    return checkDocumentsExist(documents);
}

// Each record is compared with the last revision kept for its code: D1/A, D1/A, D1/B keeps the
// first and the third. Records lacking a code or revision cannot be compared and all stay.
void DocumentPhase::removeDuplicateDocuments(QVector<BOMInfo>& documents)
{
    QMap<QString, QString> lastRevision;
    for (int i = 0; i < documents.size();) {
        const QString code = documentFieldText(documents[i], QStringLiteral("code"));
        const QString revision = documentFieldText(documents[i], QStringLiteral("revision"));
        if (code.isEmpty() || revision.isEmpty()) {
            ++i;
            continue;
        }
        const auto seen = lastRevision.constFind(code);
        if (seen != lastRevision.cend() && *seen == revision) {
            // The index is not advanced, because removal moves the next record into position i.
            documents.removeAt(i);
            continue;
        }
        lastRevision.insert(code, revision);
        ++i;
    }
}

bool DocumentPhase::checkDocumentsExist(const QVector<BOMInfo>& documents)
{
    QStringList lines;
    for (int i = 0; i < documents.size(); ++i) {
        // The number is the zero-based position after duplicates were removed: if only the second
        // of three records is not on the server, its line starts with 1. All such records are
        // gathered before the table is shown.
        if (!documents[i].enumFlagBit1(PropKind_Doc))
            lines << QString::number(i) + tr(" Document is not Exit In PLM ,Please Add First!");
    }
    if (lines.isEmpty())
        return true;
    DlgErrorTipTable::showLines(lines);
    return false;
}
