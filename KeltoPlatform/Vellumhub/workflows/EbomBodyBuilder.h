#pragma once
#include "foundation/BOMInfoNode.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The body of one EBOM submission: the drawing's tree from the root down,
// with an action per bill line, and below each material the delete lines
// for the server's links of it that the drawing no longer shows.
//
// A line to update or delete that lacks its line id would make the server
// keep or lose the wrong link, so such a tree gives no body at all; the
// index paths of those lines say where. Each saved link goes out once, at
// the first node of its parent material in pre-order, and links forming a
// cycle end where a material comes round again.
class EbomBodyBuilder {
public:
    using Link = QMap<QString, QString>;

    explicit EbomBodyBuilder(const QList<Link>& savedLinks);

    // Appends the root object to `data`; false when a line lacks its id.
    bool buildEbomRootJson(const BOMInfoNode& root, QJsonArray& data);
    // Appends the node's object to `children` at one level below
    // `parentLevel`; false when its line lacks the id it needs.
    bool buildEbomNodeJson(const BOMInfoNode& node, QJsonArray& children, int parentLevel);
    // The index paths of the lines to update or delete without a line id.
    const QStringList& linesWithoutId() const { return m_linesWithoutId; }

private:
    // The node's delete lines, then its children's objects.
    QJsonArray childrenOf(const BOMInfoNode& node, int level);
    // The delete lines of the saved links of `materialId` not sent yet.
    void appendDeletions(const QString& materialId, QJsonArray& children, int parentLevel);
    QJsonObject deletionEntry(const Link& link, int level);

    QList<Link> m_links;
    QSet<QString> m_sentLinks;
    QSet<QString> m_materialsWithDeletions;
    QStringList m_linesWithoutId;
};
