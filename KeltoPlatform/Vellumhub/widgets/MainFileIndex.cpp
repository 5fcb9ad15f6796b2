/*
 * Holds each pair in two hashes, item to file and file to items; changing an item's file removes
 * the old pair from both before the new one is added.
 */
#include "widgets/MainFileIndex.h"

#include <QTreeWidgetItem>

void MainFileIndex::note(QTreeWidgetItem* item, const QString& url)
{
    const auto known = m_urls.constFind(item);
    if (known != m_urls.constEnd() && *known == url)
        return;
    forget(item);
    if (url.isEmpty())
        return;
    m_urls.insert(item, url);
    m_items[url].append(item);
}

void MainFileIndex::forgetSubtree(QTreeWidgetItem* item)
{
    if (!item)
        return;
    forget(item);
    for (int row = 0; row < item->childCount(); ++row)
        forgetSubtree(item->child(row));
}

void MainFileIndex::clear()
{
    m_items.clear();
    m_urls.clear();
}

QList<QTreeWidgetItem*> MainFileIndex::itemsOf(const QString& url) const
{
    // Returns a copy, so callers may filter it or change the index while looping.
    return m_items.value(url);
}

void MainFileIndex::forget(QTreeWidgetItem* item)
{
    const auto known = m_urls.find(item);
    if (known == m_urls.end())
        return;
    const auto holders = m_items.find(*known);
    if (holders != m_items.end()) {
        holders->removeOne(item);
        // Dropping empty lists keeps files without items from piling up.
        if (holders->isEmpty())
            m_items.erase(holders);
    }
    m_urls.erase(known);
}
