#pragma once
#include <QHash>
#include <QList>
#include <QString>

class QTreeWidgetItem;

// The items of a tree by the main file their records hold, so that the
// items standing for one file are found without walking the tree. The
// tree keeps it in step: it notes every record it writes and forgets
// items before they leave.
class MainFileIndex {
public:
    // The item now holds a record with this main file (empty: none).
    void note(QTreeWidgetItem* item, const QString& url);
    // The item and its descendants leave the tree.
    void forgetSubtree(QTreeWidgetItem* item);
    void clear();
    // The items holding this main file, in no particular order.
    QList<QTreeWidgetItem*> itemsOf(const QString& url) const;

private:
    void forget(QTreeWidgetItem* item);

    QHash<QString, QList<QTreeWidgetItem*>> m_items;
    QHash<QTreeWidgetItem*, QString> m_urls;
};
