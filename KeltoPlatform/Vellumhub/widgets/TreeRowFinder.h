#pragma once
#include <QModelIndex>
#include <QString>

class QStandardItem;
class QStandardItemModel;

// Finds the next or previous row of a tree model whose text holds a search
// text, ignoring letter case, walking the rows in pre-order whether or not
// they are expanded. A search never leaves the subtree of the top-level row
// it starts in, and never wraps around. Rows that are not enabled cannot be
// selected, so they are passed over as results but their subtrees are
// searched.
class TreeRowFinder {
public:
    TreeRowFinder(const QStandardItemModel& model, const QString& text);

    // The first match after `start`; an invalid index when there is none.
    QModelIndex after(const QModelIndex& start) const;
    // The first match before `start`, walking back in pre-order up to and
    // including its top-level row.
    QModelIndex before(const QModelIndex& start) const;
    // With nothing to start from: top-level row 0 or, failing that, its first
    // matching descendant.
    QModelIndex first() const;
    // With nothing to start from: the last row below top-level row 0 in
    // pre-order, or, failing that, the nearest match before it.
    QModelIndex last() const;

private:
    using Step = QStandardItem* (*)(const QStandardItem*);

    // The first match met by stepping from `start`, `start` itself excluded.
    QModelIndex walk(const QModelIndex& start, Step step) const;
    bool matches(const QStandardItem* item) const;
    QModelIndex firstFrom(QStandardItem* item) const;
    QModelIndex lastFrom(QStandardItem* item) const;

    const QStandardItemModel& m_model;
    QString m_text;
};
