/*
 * Walks the drawing's tree from the root and builds nested JSON objects, each carrying the action
 * its record's status calls for. Under each material the saved links go in first as delete
 * entries, followed by the drawn children. Sets of handled materials and link ids are shared by
 * the whole walk, which keeps repeats out and ends cycles. They are not reset, as the list of
 * lines without an id is not, so one builder serves one body.
 */
#include "workflows/EbomBodyBuilder.h"

#include <QJsonObject>

#include <glog/logging.h>

namespace {

const QString kLinkId = QStringLiteral("bomLinkId");
const QString kParent = QStringLiteral("fromPartId");
const QStringList kMaterialMembers{QStringLiteral("id"), QStringLiteral("revision"), QStringLiteral("code"),
                                   QStringLiteral("name")};

QString value(const BOMInfo& record, int kind, const QString& name)
{
    return record.enumOf(kind)->group(1).value(name).getValue();
}

// "id", "revision", "code" and "name" of the material, "status" "unexec".
QJsonObject materialObject(const BOMInfo& record)
{
    QJsonObject object;
    for (const QString& name : kMaterialMembers)
        object.insert(name, value(record, PropKind_Mat, name));
    object.insert(QStringLiteral("status"), QStringLiteral("unexec"));
    return object;
}

QString actionOf(int status)
{
    switch (status) {
    case BOMInfo::Status_New:
        return QStringLiteral("add");
    case BOMInfo::Status_Changed:
        return QStringLiteral("update");
    case BOMInfo::Status_Delete:
        return QStringLiteral("delete");
    // Any other status leaves the bill line as it is on the server.
    default:
        return QStringLiteral("non");
    }
}

bool needsLineId(int status)
{
    // Changing or deleting acts on an existing line, which has to be named by its id; the other
    // actions send none.
    return status == BOMInfo::Status_Changed || status == BOMInfo::Status_Delete;
}

QJsonObject attrsOf(const QString& amount, const QString& lineId, int level, int status)
{
    QJsonObject attrs{{QStringLiteral("squence"), level},
                      {QStringLiteral("amount"), amount.isEmpty() ? QStringLiteral("1.0") : amount},
                      {QStringLiteral("bomremark"), QStringLiteral("Null Remark")}};
    if (needsLineId(status))
        attrs.insert(QStringLiteral("id"), lineId);
    return attrs;
}

} // namespace

// The links are not compared with the tree: one with a link id becomes a delete entry as soon as
// its parent material is reached. The list must therefore hold just the links to be removed.
EbomBodyBuilder::EbomBodyBuilder(const QList<Link>& savedLinks) : m_links(savedLinks) {}

bool EbomBodyBuilder::buildEbomRootJson(const BOMInfoNode& root, QJsonArray& data)
{
    constexpr int kRootLevel = 1;
    QJsonObject object = materialObject(root.record);
    object.insert(QStringLiteral("cadLevel"), kRootLevel);
    object.insert(QStringLiteral("childrenCount"), root.childCount());
    object.insert(QStringLiteral("action"), QStringLiteral("non"));
    object.insert(QStringLiteral("children"), childrenOf(root, kRootLevel));
    data.append(object);
    // Read after the walk, so it covers lines at any depth. The object is in `data` even when this
    // is false, so the caller must check the result before posting.
    return m_linesWithoutId.isEmpty();
}

bool EbomBodyBuilder::buildEbomNodeJson(const BOMInfoNode& node, QJsonArray& children, int parentLevel)
{
    const int level = parentLevel + 1;
    const int status = node.record.status();
    const QString lineId = value(node.record, PropKind_Ebom, QStringLiteral("id"));
    // Noted before the children are walked, which keeps the paths in pre-order. The walk goes on,
    // so one run finds all such lines.
    if (needsLineId(status) && lineId.isEmpty())
        m_linesWithoutId.append(node.indexPath());
    QJsonObject object = materialObject(node.record);
    object.insert(QStringLiteral("childrenCount"), node.childCount());
    object.insert(QStringLiteral("cadLevel"), level);
    object.insert(QStringLiteral("attrs"),
                  attrsOf(value(node.record, PropKind_Ebom, QStringLiteral("amount")), lineId, level, status));
    object.insert(QStringLiteral("action"), actionOf(status));
    object.insert(QStringLiteral("children"), childrenOf(node, level));
    children.append(object);
    // Speaks for this line alone; missing ids further down are found through linesWithoutId.
    return !needsLineId(status) || !lineId.isEmpty();
}

QJsonArray EbomBodyBuilder::childrenOf(const BOMInfoNode& node, int level)
{
    QJsonArray children;
    // The delete entries come before the children are descended into, so a material's links go out
    // at its first node in pre-order and not at a twin deeper down.
    appendDeletions(value(node.record, PropKind_Mat, QStringLiteral("id")), children, level);
    for (const BOMInfoNode* child : node.children())
        buildEbomNodeJson(*child, children, level);
    return children;
}

void EbomBodyBuilder::appendDeletions(const QString& materialId, QJsonArray& children, int parentLevel)
{
    // A material met again (a twin, or a link back up a cycle) has had its
    // links sent already.
    if (materialId.isEmpty() || m_materialsWithDeletions.contains(materialId))
        return;
    // Marked before the loop because deletionEntry calls back into this method. With saved links A
    // to B and B to A, A deletes B, B deletes A below it, and the second A finds itself marked and
    // adds nothing. Marking later would recurse without end.
    m_materialsWithDeletions.insert(materialId);
    for (const Link& link : m_links) {
        if (!link.contains(kParent) || link.value(kParent) != materialId)
            continue;
        const QString linkId = link.value(kLinkId);
        if (linkId.isEmpty()) {
            LOG(INFO) << "a saved link of " << materialId.toStdString() << " without a link id is not deleted";
            continue;
        }
        // Guards against the same link id listed twice, which the material check does not catch.
        if (m_sentLinks.contains(linkId))
            continue;
        m_sentLinks.insert(linkId);
        children.append(deletionEntry(link, parentLevel + 1));
    }
}

QJsonObject EbomBodyBuilder::deletionEntry(const Link& link, int level)
{
    QJsonObject object;
    for (const QString& name : kMaterialMembers)
        object.insert(name, link.value(name));
    object.insert(QStringLiteral("status"), QStringLiteral("unexec"));
    object.insert(QStringLiteral("childrenCount"), 0);
    object.insert(QStringLiteral("cadLevel"), level);
    // Two ids meet in a link: bomLinkId names the bill line and goes into "attrs", while "id"
    // names the child material and goes into the object itself. The empty amount becomes "1.0".
    object.insert(QStringLiteral("attrs"), attrsOf(QString(), link.value(kLinkId), level, BOMInfo::Status_Delete));
    object.insert(QStringLiteral("action"), actionOf(BOMInfo::Status_Delete));
    QJsonArray below;
    // The child material is now the parent to look for, so its own saved links are nested one
    // level deeper: below a root at level 1, the first delete entry is at 2 and its links at 3.
    appendDeletions(link.value(QStringLiteral("id")), below, level);
    object.insert(QStringLiteral("children"), below);
    return object;
}
