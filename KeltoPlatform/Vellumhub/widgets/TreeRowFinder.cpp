/*
 * Searches a tree by stepping from item to item with one of two step functions, one going forwards
 * and one backwards, which `walk` repeats until an item matches or the step returns null. Both
 * steps stop at the top-level row, since an item without a parent has no siblings here. `first`
 * and `last` look only under top-level row 0. The model is held by reference, so it must outlive
 * the finder.
 */
#include "widgets/TreeRowFinder.h"

#include <QStandardItemModel>

namespace {

// Null for a top-level item, and also when `row` is past the parent's last row.
QStandardItem* siblingAt(const QStandardItem* item, int row)
{
    QStandardItem* parent = item->parent();
    return parent ? parent->child(row) : nullptr;
}

// The row after `item` in pre-order, staying inside its top-level row's subtree.
QStandardItem* nextInPreOrder(const QStandardItem* item)
{
    if (item->hasChildren())
        return item->child(0);
    // Climbs until an ancestor has a next sibling: from the last child of row 1, the step goes to
    // row 2 of the same parent.
    for (const QStandardItem* at = item; at->parent(); at = at->parent()) {
        if (QStandardItem* sibling = siblingAt(at, at->row() + 1))
            return sibling;
    }
    return nullptr;
}

QStandardItem* deepestLast(QStandardItem* item)
{
    while (item->hasChildren())
        item = item->child(item->rowCount() - 1);
    return item;
}

// The row before `item` in pre-order, staying inside its top-level row's subtree.
QStandardItem* previousInPreOrder(const QStandardItem* item)
{
    QStandardItem* parent = item->parent();
    if (!parent)
        return nullptr;
    // Before row 2 comes the deepest last descendant of row 1; before row 0 comes the parent
    // itself.
    return item->row() > 0 ? deepestLast(parent->child(item->row() - 1)) : parent;
}

} // namespace

TreeRowFinder::TreeRowFinder(const QStandardItemModel& model, const QString& text)
    : m_model(model)
    , m_text(text)
{
}

bool TreeRowFinder::matches(const QStandardItem* item) const
{
    // An empty text would be found at position 0 of every row, so it is made to match nothing.
    return !m_text.isEmpty() && item->isEnabled() && item->text().indexOf(m_text, 0, Qt::CaseInsensitive) >= 0;
}

QModelIndex TreeRowFinder::after(const QModelIndex& start) const
{
    return walk(start, nextInPreOrder);
}

QModelIndex TreeRowFinder::before(const QModelIndex& start) const
{
    return walk(start, previousInPreOrder);
}

QModelIndex TreeRowFinder::walk(const QModelIndex& start, Step step) const
{
    const QStandardItem* from = m_model.itemFromIndex(start);
    for (QStandardItem* item = from ? step(from) : nullptr; item; item = step(item)) {
        if (matches(item))
            return item->index();
    }
    return {};
}

QModelIndex TreeRowFinder::firstFrom(QStandardItem* item) const
{
    // `after` leaves out its start, so the item itself is tested first.
    return matches(item) ? item->index() : after(item->index());
}

QModelIndex TreeRowFinder::lastFrom(QStandardItem* item) const
{
    return matches(item) ? item->index() : before(item->index());
}

QModelIndex TreeRowFinder::first() const
{
    QStandardItem* top = m_model.item(0);
    return top ? firstFrom(top) : QModelIndex();
}

QModelIndex TreeRowFinder::last() const
{
    QStandardItem* top = m_model.item(0);
    return top ? lastFrom(deepestLast(top)) : QModelIndex();
}
