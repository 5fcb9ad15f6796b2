// Analyzers of the replies that describe trees (EBOM, document BOM,
// classification, tree references) and documents with their files.
#include "serverapi/CFuncHttpsDataProcesser.h"

namespace {

using TextMap = CJsonParse::TextMap;
using JsonValue = CJsonParse::JsonValue;

const QString kFileType = QStringLiteral("fileType");
const QString kIsLocalFile = QStringLiteral("IsLocalFile");
const QString kShadowLinkCode = QStringLiteral("shadowLinkCode");
// File kinds as the client marks them: a document file, a shadow file.
const QString kDocumentFile = QStringLiteral("3");
const QString kShadowFile = QStringLiteral("0");
// The server's kind of the main file, whose link code names its shadows.
const QString kMainFile = QStringLiteral("2");

// A file that lies on the server, with the client's kind when one is given.
DocFileMap serverFile(DocFileMap file, const QString& fileType = QString())
{
    if (!fileType.isEmpty())
        file.insert(kFileType, fileType);
    file.insert(kIsLocalFile, QStringLiteral("false"));
    return file;
}

// A tree node's record: "amount" and "bomId" describe the EBOM line, every
// other field the node's material or document (`kind`).
void fillNodeRecord(BOMInfo& record, const JsonValue& object, int kind)
{
    record.orFlags(PropKind_Mat, CBasePropertyEnum::FlagOnServer);
    record.orFlags(PropKind_Ebom, CBasePropertyEnum::FlagOnServer);
    const TextMap fields = CFuncHttpsDataProcesser::mapOf(object);
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        if (field.key() == QLatin1String("amount"))
            record.setProperty(PropKind_Ebom, field.key(), CBasePropertyUnit(field.value()));
        else if (field.key() == QLatin1String("bomId"))
            record.setProperty(PropKind_Ebom, QStringLiteral("id"), CBasePropertyUnit(field.value()));
        else
            record.setProperty(kind, field.key(), CBasePropertyUnit(field.value()));
    }
}

// The number of children a tree object announces, where the server sends a
// JSON integer; anything else counts as none.
int integerCount(const JsonValue& object)
{
    const auto member = object.FindMember("childrenCount");
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
}

// Below an EBOM root the count may also come as text, "null" meaning none.
int textCount(const JsonValue& object)
{
    const auto member = object.FindMember("childrenCount");
    if (member == object.MemberEnd())
        return 0;
    const QString text = CJsonParse::valueToText(member->value);
    return text == QLatin1String("null") ? 0 : text.toInt();
}

} // namespace

bool CFuncHttpsDataProcesser::appendBomChildren(BOMInfoNode& parent, const JsonValue& object, int count, int kind,
                                                int levels)
{
    const JsonValue* children = findMember(object, "children");
    if (!children || !children->IsArray())
        return true;
    for (int i = 0; i < count && i < static_cast<int>(children->Size()); ++i) {
        const JsonValue& element = (*children)[static_cast<rapidjson::SizeType>(i)];
        if (!element.IsObject())
            continue;
        if (levels <= 0)
            return false;
        BOMInfoNode* child = parent.appendChild(BOMInfoNode());
        fillNodeRecord(child->record, element, kind);
        const int grandchildren = kind == PropKind_Mat ? textCount(element) : integerCount(element);
        if (!appendBomChildren(*child, element, grandchildren, kind, levels - 1))
            return false;
    }
    return true;
}

bool CFuncHttpsDataProcesser::buildUnitNode(const JsonValue& object, CBasePropertyUnitNode& node, int levels)
{
    if (levels <= 0)
        return false;
    node.unit.subValueMapRef() = mapOf(object);
    node.unit.setValue(node.unit.subValueMap().value(QStringLiteral("name")));
    const JsonValue* children = findMember(object, "children");
    if (!children || !children->IsArray())
        return true;
    for (const JsonValue& child : children->GetArray()) {
        if (!buildUnitNode(child, *node.appendChild(CBasePropertyUnitNode()), levels - 1))
            return false;
    }
    return true;
}

bool CFuncHttpsDataProcesser::appendUnitNodes(const JsonValue& elements, CBasePropertyUnitNode& root)
{
    for (const JsonValue& element : elements.GetArray()) {
        if (!buildUnitNode(element, *root.appendChild(CBasePropertyUnitNode()), kMaxTreeDepth - 1)) {
            root = CBasePropertyUnitNode();
            return false;
        }
    }
    return true;
}

bool CFuncHttpsDataProcesser::analyzeEBomTree(const QString& text)
{
    const ReplyState state = readReply(text, eBomTreeCode, eBomTreeMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // The whole tree is this reply's: nothing of an earlier root stays.
    eBomTree = BOMInfoNode();
    const JsonValue* root = firstDataObject();
    if (!root)
        return false;
    fillNodeRecord(eBomTree.record, *root, PropKind_Mat);
    if (appendBomChildren(eBomTree, *root, integerCount(*root), PropKind_Mat, kMaxTreeDepth - 1))
        return true;
    eBomTree = BOMInfoNode();
    return false;
}

bool CFuncHttpsDataProcesser::analyzeDbomTrees(const QString& text)
{
    const ReplyState state = readReply(text, dbomTreesCode, dbomTreesMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // The whole tree is this reply's: files of an earlier root are not kept.
    dbomTree = BOMInfoNode();
    const JsonValue* root = firstDataObject();
    if (!root)
        return false;
    CDocPropertyEnum& files = dbomTree.record.document();
    const JsonValue* shadows = findMember(*root, "shadow");
    if (shadows && shadows->IsArray()) {
        for (const JsonValue& entry : shadows->GetArray())
            files.addFile(serverFile(mapOf(entry), kShadowFile));
    }
    const JsonValue* documentList = findMember(*root, "docFileList");
    if (documentList && documentList->IsArray()) {
        for (const JsonValue& entry : documentList->GetArray())
            files.addFile(serverFile(mapOf(entry)));
    }
    // The revision history travels as the document's deleted files.
    const JsonValue* revisions = findMember(*root, "docRvisionHisList");
    if (revisions && revisions->IsArray()) {
        for (const JsonValue& entry : revisions->GetArray())
            files.addDeletedFile(mapOf(entry));
    }
    fillNodeRecord(dbomTree.record, *root, PropKind_Doc);
    if (appendBomChildren(dbomTree, *root, integerCount(*root), PropKind_Doc, kMaxTreeDepth - 1))
        return true;
    dbomTree = BOMInfoNode();
    return false;
}

bool CFuncHttpsDataProcesser::analyzeClassifyTree(const QString& text)
{
    const ReplyState state = readReply(text, classifyTreeCode, classifyTreeMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    // A second tree replaces the first instead of adding its classes to it.
    classifyTree = CBasePropertyUnitNode();
    const JsonValue* data = findMember(document(), "data");
    if (!data || !data->IsObject())
        return false;
    const JsonValue* children = findMember(*data, "children");
    if (!children || !children->IsArray())
        return false;
    return appendUnitNodes(*children, classifyTree);
}

bool CFuncHttpsDataProcesser::analyzeRefTreeData(const QString& text)
{
    const ReplyState state = readReply(text, refTreeDataCode, refTreeDataMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    refTree = CBasePropertyUnitNode();
    const JsonValue* data = findMember(document(), "data");
    if (!data || !data->IsArray() || data->Empty())
        return false;
    return appendUnitNodes(*data, refTree);
}

bool CFuncHttpsDataProcesser::readDocFiles(const JsonValue& document, QVector<DocFileMap>& files)
{
    const JsonValue* documentList = findMember(document, "docFileList");
    if (!documentList)
        return true;
    if (!documentList->IsArray())
        return false;
    QString linkCode;
    for (const JsonValue& entry : documentList->GetArray()) {
        const DocFileMap file = mapOf(entry);
        // The last main file names the shadows that belong to the document.
        if (file.value(kFileType) == kMainFile)
            linkCode = file.value(kShadowLinkCode);
        files.append(serverFile(file, kDocumentFile));
    }
    const JsonValue* shadows = findMember(document, "shadow");
    if (!shadows || !shadows->IsArray())
        return false;
    for (const JsonValue& entry : shadows->GetArray()) {
        const DocFileMap file = mapOf(entry);
        if (file.value(kShadowLinkCode) == linkCode)
            files.append(serverFile(file, kShadowFile));
    }
    return true;
}

bool CFuncHttpsDataProcesser::analyzeDocDetail(const QString& text)
{
    const ReplyState state = readReply(text, docDetailCode, docDetailMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    docDetail.clear();
    docDetailFiles.clear();
    const JsonValue* detail = dataObject();
    if (!detail)
        return false;
    objectToMap(*detail, docDetail);
    return readDocFiles(*detail, docDetailFiles);
}

bool CFuncHttpsDataProcesser::analyzeDocFilesState(const QString& text)
{
    const ReplyState state = readReply(text, docFilesStateCode, docFilesStateMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    docStates.clear();
    docStateFiles.clear();
    const JsonValue* data = findMember(document(), "data");
    if (!data)
        return true;
    if (!data->IsArray())
        return false;
    // One element per requested document, in request order: a document the
    // server does not have keeps its place as an empty map without files.
    for (const JsonValue& element : data->GetArray()) {
        TextMap detail = mapOf(element);
        if (detail.value(QStringLiteral("state")) == QLatin1String("failed")) {
            docStates.append(TextMap());
            continue;
        }
        detail.remove(QStringLiteral("state"));
        docStates.append(detail);
        if (findMember(element, "docFileList") && !readDocFiles(element, docStateFiles[docStates.size() - 1]))
            return false;
    }
    return true;
}

bool CFuncHttpsDataProcesser::analyzeDownloadResult(const QString& text)
{
    const ReplyState state = readReply(text, downloadResultCode, downloadResultMessage);
    if (state != ReplyState::Accepted)
        return state == ReplyState::Refused;
    relatedDocs = BOMInfo();
    downloadResultFailed.clear();
    const JsonValue* success = memberAt(document(), {"data", "success"});
    const JsonValue* failed = memberAt(document(), {"data", "failed"});
    if (!success || !success->IsArray() || !failed || !failed->IsArray())
        return false;
    downloadResultFailed = failureEntries(*failed);
    CDocPropertyEnum& files = relatedDocs.document();
    // An absent list holds no file; a list of another type is a reply that
    // cannot be trusted for the files it does list.
    auto addFiles = [&files](const JsonValue* list) {
        if (!isPresent(list))
            return true;
        if (!list->IsArray())
            return false;
        for (const JsonValue& entry : list->GetArray())
            files.addFile(serverFile(mapOf(entry)));
        return true;
    };
    for (const JsonValue& entry : success->GetArray()) {
        if (!entry.IsObject())
            return false;
        // A material without documents has nothing to add; the materials
        // after it still have theirs.
        const JsonValue* docs = findMember(entry, "docs");
        if (!isPresent(docs))
            continue;
        if (!docs->IsArray())
            return false;
        for (const JsonValue& doc : docs->GetArray()) {
            if (!doc.IsObject())
                return false;
            if (!isPresent(findMember(doc, "docFileList")))
                continue;
            if (!addFiles(findMember(doc, "docFileList")) || !addFiles(findMember(doc, "shadow")))
                return false;
        }
    }
    return true;
}
