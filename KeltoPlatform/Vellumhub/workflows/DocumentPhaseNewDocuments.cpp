// The document phase's new documents: each is created in the class its
// drawing names, with the server's defaults, and told to the phase's owner at
// once.
#include "workflows/DocumentPhase.h"

#include "editing/ViewPropertyForm.h"
#include "foundation/CBizDocValidator.h"
#include "foundation/CBizValidateException.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncCommon.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/CJsonParse.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "widgets/DlgMessageBox.h"

#include <algorithm>

namespace {

// A new document may take long for the server to create.
constexpr int kAddTimeoutMs = 1000000;
// This one string names both the form field that holds the class reference and the record property
// that holds the class name, so the two lookups must go on sharing it.
const QString kClassName = QStringLiteral("doc_classfiy_id_name");

// The code and revision of the record's document; empty when either is.
DocumentPhase::DocumentKey keyOf(const BOMInfo& record)
{
    const QString code = record.propertyValue(PropKind_Doc, QStringLiteral("code"));
    const QString revision = record.propertyValue(PropKind_Doc, QStringLiteral("revision"));
    // One missing half empties the whole key: code "D-1" without a revision gives two empty
    // strings, not "D-1" and an empty one. That is why the callers test just the first half.
    if (code.isEmpty() || revision.isEmpty())
        return {};
    return {code, revision};
}

// The server's values of the documents of the tree it holds.
void collectKnownDocuments(const BOMInfoNode& node, QMap<DocumentPhase::DocumentKey, PropertyUnitMap>& known)
{
    const DocumentPhase::DocumentKey key = keyOf(node.record);
    // The first holder in pre-order supplies the values for its code and revision; a later one
    // with the same key does not replace them.
    if (node.record.enumFlagBit1(PropKind_Doc) && !key.first.isEmpty() && !known.contains(key))
        known.insert(key, node.record.document().group(1));
    for (const BOMInfoNode* child : node.children())
        collectKnownDocuments(*child, known);
}

} // namespace

JsonRes DocumentPhase::classificationField(const DocumentForm& form)
{
    // A form without this container yields an empty list, so the loop is skipped and the empty
    // definition is returned, which addNewDocuments recognises by its empty cRefType.
    for (const JsonRes& field : form.value(QStringLiteral("基础信息"))) {
        if (field.cItemName == kClassName)
            return field;
    }
    return JsonRes();
}

bool DocumentPhase::addNewDocuments(const DocumentForm& form, BOMInfoNode& tree)
{
    const OverlayCover cover(m_overlay, m_window);
    const QVector<JsonRes> fields = formFields(form);
    const JsonRes classField = classificationField(form);
    if (classField.cRefType.isEmpty()) {
        DlgMessageBox::information(QString(), tr("Missing classification reference information!"));
        return false;
    }
    PropertyUnitMap defaults;
    if (!queryDocumentDefaults(fields, defaults)) {
        DlgMessageBox::information(QString(), tr("Query Doc default information Fail!"));
        return false;
    }
    QMap<DocumentKey, PropertyUnitMap> known;
    // This must finish before the adding walk starts. If the first child holds D-1/A not yet known
    // to the server and the third child holds the same document with the server's values, the
    // first has to find them here, or it would be posted again.
    collectKnownDocuments(tree, known);
    addDocumentsBelow(tree, fields, classField, defaults, known);
    return true;
}

void DocumentPhase::addDocumentsBelow(BOMInfoNode& node, const QVector<JsonRes>& fields, const JsonRes& classField,
                                      const PropertyUnitMap& defaults, QMap<DocumentKey, PropertyUnitMap>& known)
{
    BOMInfo& record = node.record;
    // Taken before addDocument, which may replace the record's values with the server's. A twin
    // further down still carries the drawing's code and revision, so those have to be the key.
    const DocumentKey key = keyOf(record);
    // Remembered because a successful add changes the flag. addDocument also returns true when it
    // had nothing to add, so a document is new just when the flag was off here and is on
    // afterwards.
    const bool wasOnServer = record.enumFlagBit1(PropKind_Doc);
    // The same drawing met again in the tree is the document just added (or
    // found): a second post would be refused, or make a second document.
    if (!wasOnServer && known.contains(key))
        takeSubmittedValues(known.value(key), record);
    else if (addDocument(record, fields, classField, defaults) && !wasOnServer && record.enumFlagBit1(PropKind_Doc))
        known.insert(key, record.document().group(1));
    // The children are visited even when this node's document could not be added, so one failure
    // does not hold back the documents below it.
    for (BOMInfoNode* child : node.children())
        addDocumentsBelow(*child, fields, classField, defaults, known);
}

bool DocumentPhase::queryDocumentDefaults(const QVector<JsonRes>& fields, PropertyUnitMap& defaults)
{
    if (m_replyStep.get(server_call::url(QStringLiteral("/gds-be/inter/getDocInitData")),
                        {*m_processer, &CFuncHttpsDataProcesser::analyzeDocInitData, m_processer->docInitDataCode,
                         m_processer->docInitDataMessage})
        != reply_check::Verdict::Usable)
        return false;
    // docInitData is read after a usable verdict alone; on any other, `defaults` stays as the
    // caller gave it.
    CFuncHttpsDataProcesser::fillUnitsFromJson(fields, m_processer->docInitData, defaults);
    return true;
}

// Works in a fixed order: find the class id by name, store the class in the record, merge the
// defaults, validate, build the object, post it, take the server's answer. A failure after the
// class is stored returns false but leaves the class, and any defaults already merged, in the
// record.
bool DocumentPhase::addDocument(BOMInfo& record, const QVector<JsonRes>& fields, const JsonRes& classField,
                                const PropertyUnitMap& defaults)
{
    if (record.enumFlagBit1(PropKind_Doc) || keyOf(record).first.isEmpty())
        return true;
    const QString className = record.propertyValue(PropKind_Doc, kClassName);
    if (className.isEmpty())
        return false;
    QVector<CBasePropertyUnit> classes;
    // False means that the query failed. A reference that is no tree succeeds with an empty list
    // and ends at the unknown classification message below.
    if (!queryClassificationTree(classField, classes)) {
        DlgMessageBox::information(QString(), tr("Request classification information Fail!"));
        return false;
    }
    // When two classes share the name, the first in pre-order is taken.
    const auto named = std::find_if(classes.cbegin(), classes.cend(), [&className](const CBasePropertyUnit& unit) {
        return unit.subValue(QStringLiteral("name")) == className;
    });
    // A name not found and a class without an id both give an empty id, so the check below also
    // guarantees that `named` can be dereferenced after it.
    const QString classId = named == classes.cend() ? QString() : named->subValue(QStringLiteral("id"));
    if (classId.isEmpty()) {
        DlgMessageBox::information(QString(), tr("Exits unknown classification  !"));
        return false;
    }
    // A copy is completed with the reference's aliases because buildDocumentJson writes a
    // reference value through its alias members.
    CBasePropertyUnit chosen = *named;
    chosen.setAliases(classField.extraMap);
    record.document().groupRef(1).insert(kClassName, chosen);

    PropertyUnitMap classDefaults;
    if (!queryClassificationDefaults(classId, fields, classDefaults)) {
        DlgMessageBox::information(QString(), tr("Request classification default information Fail!") + className);
        return false;
    }
    // A drawing's value outranks the defaults of any new document; the
    // class's own outrank both.
    record.insertUnits(PropKind_Doc, defaults, false);
    // With drawing value A, general default B and class default C for one property, the call above
    // leaves A and this one makes it C. Without C the result is A. Swapping the flags would let a
    // general default replace what the drawing says.
    record.insertUnits(PropKind_Doc, classDefaults, true);

    // The validator is handed pointers to the keys and groups, so both are named locals that
    // outlive it. The whole form is checked as one group, and its key must be the same in both.
    const QStringList groupKeys{QStringLiteral("TMP")};
    const CBizValidator::FieldGroups groups{{QStringLiteral("TMP"), fields}};
    try {
        CBizDocValidator validator(&record.document(), &groupKeys, &groups);
        validator.validate();
    } catch (const CBizValidateException& refusal) {
        DlgMessageBox::information(QString(), refusal.getMsg());
        return false;
    }
    QJsonArray objects;
    QStringList missing;
    if (!buildDocumentJson(record, objects, &missing)) {
        DlgMessageBox::information(
            QString(),
            tr("Document %1 %2 is not sent: it lacks %3.")
                .arg(keyOf(record).first, keyOf(record).second, missing.join(QStringLiteral(", "))));
        return false;
    }
    PropertyUnitMap saved;
    // No message here, since postDocument shows its own failures.
    if (!postDocument(ViewPropertyForm::submissionBody(objects, false), kAddTimeoutMs, fields, saved))
        return false;
    // The server's values go in before the owner is told, because the callback receives this
    // record and must see them.
    takeSubmittedValues(saved, record);
    record.document().resetGroup2();
    m_added(record);
    return true;
}

bool DocumentPhase::queryClassificationTree(const JsonRes& classField, QVector<CBasePropertyUnit>& units)
{
    // Cleared first so that a failed query or a reference that is no tree leaves no classes from
    // an earlier call.
    units.clear();
    CFuncCommon* common = CFuncCommon::instance();
    int kind = 0;
    if (!common->queryRefKind(server_call::url(QStringLiteral("/gds-be/pub/ref/getRefMeta?refCode=")), classField,
                              kind))
        return false;
    // Classes form a tree; any other reference names none.
    if (kind != CJsonParse::controlTypeCode(QStringLiteral("treerefer")))
        return true;
    return common->queryRefRows(server_call::url(QStringLiteral("/gds-be/inter/getRefData")), classField, true, units);
}

bool DocumentPhase::queryClassificationDefaults(const QString& classId, const QVector<JsonRes>& fields,
                                                PropertyUnitMap& defaults)
{
    // The id becomes part of the query string, so it is encoded; a character such as "&" would
    // otherwise cut it short.
    if (m_replyStep.get(
            server_call::url(QStringLiteral("/gds-be/inter/changeClassify?classifyId=") + server_call::encoded(classId)),
            {*m_processer, &CFuncHttpsDataProcesser::analyzeClassifyChange, m_processer->classifyChangeCode,
             m_processer->classifyChangeMessage})
        != reply_check::Verdict::Usable)
        return false;
    CFuncHttpsDataProcesser::fillUnitsFromJson(fields, m_processer->classifyChange, defaults);
    return true;
}
