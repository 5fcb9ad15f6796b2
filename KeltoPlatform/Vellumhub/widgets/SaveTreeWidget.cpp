/*
 * Writes records into a tree and keeps what depends on them in step: the index of items by main
 * file, the twins that stand for the same file, and the findings in the verification column. The
 * index is fed by the model's signals rather than by the writers, so setItemData() can ask it for
 * twins once the base class has written the record. A write may disturb the items, so the writing
 * loops ask an ItemsWatch after each one and stop when it is no longer intact.
 */
#include "widgets/SaveTreeWidget.h"

#include "foundation/CDocPropertyEnum.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {

QString bracketed(const QString& text)
{
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// The rows from the top-level item down to the item.
QVector<int> positionOf(const QTreeWidgetItem* item)
{
    // The third child of the second top-level item gives {1, 2}. Vectors compare element by
    // element and a prefix comes first, so a parent sorts before its children. A top item outside
    // a tree gets -1.
    QVector<int> rows;
    for (; item->parent(); item = item->parent())
        rows.prepend(item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item)));
    rows.prepend(item->treeWidget() ? item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1);
    return rows;
}

const QTreeWidgetItem* topOf(const QTreeWidgetItem* item)
{
    while (item->parent())
        item = item->parent();
    return item;
}

} // namespace

SaveTreeWidget::SaveTreeWidget(QWidget* parent, const Identity& identity)
    : View_TreeWidget_Gen(parent), m_identity(identity)
{
    // Every item that enters, changes its record or leaves passes here, so
    // twins are found by their file without walking the tree.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &SaveTreeWidget::noteInsertedRows);
    connect(model(), &QAbstractItemModel::dataChanged, this, &SaveTreeWidget::noteChangedRecords);
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &SaveTreeWidget::forgetRemovedRows);
    // A reset drops the items without announcing removed rows, and the index would be left holding
    // pointers to deleted items.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_mainFiles.clear(); });
}

void SaveTreeWidget::setItemValue(QTreeWidgetItem* item, JsonRes field, CBasePropertyUnit value)
{
    if (!item)
        return;
    const ItemsWatch watch(this);
    // The loop does not stop at the first match, since several columns may show one field, each
    // with its own aliases.
    for (int column = 0; column < columnCount(); ++column) {
        const JsonRes shown = columnField(column);
        if (shown.cItemName != field.cItemName)
            continue;
        value.setAliases(shown.extraMap);
        // Read afresh for each column, so that a value stored for an earlier match is kept.
        BOMInfo record = itemRecord(item);
        record.setProperty(m_identity.kind, shown.cItemName, value, 1);
        if (m_identity.editsCountAsChanges)
            record.setProperty(m_identity.kind, shown.cItemName, value, 2);
        storeItemRecord(item, record);
        setItemColumn(item, column, shown, record);
        if (!watch.intact())
            return;
    }
}

void SaveTreeWidget::setItemData(QTreeWidgetItem* item, const BOMInfo& record)
{
    if (!item)
        return;
    const ItemsWatch watch(this);
    View_TreeWidget_Gen::setItemData(item, record);
    if (!watch.intact())
        return;
    // Twins are given what the item holds after the write, which need not equal the argument.
    const BOMInfo written = itemRecord(item);
    const QString url = mainFileUrlOf(written);
    if (url.isEmpty())
        return;
    for (QTreeWidgetItem* twin : itemsWithMainFile(url)) {
        if (twin == item)
            continue;
        // The part and its drawing are one; each occurrence keeps its own
        // bill line (amount, line id, action), check and CAD-local values.
        BOMInfo shared = itemRecord(twin);
        shared.setEnum(PropKind_Mat, *written.enumOf(PropKind_Mat));
        shared.setEnum(PropKind_Doc, written.document());
        // The base writer: a twin's write must not start another round.
        View_TreeWidget_Gen::setItemData(twin, shared);
        if (!watch.intact())
            return;
    }
}

void SaveTreeWidget::verifyItem(QTreeWidgetItem* item)
{
    const BOMInfo record = itemRecord(item);
    QStringList parts{lengthFindings(item), checkCodeRevision(item)};
    if (!record.enumFlagBit1(m_identity.kind))
        parts.append(bracketed(words().notOnServer));
    // Each group of findings that is not empty ends with a semicolon: overlong columns A and B
    // plus a missing server entry C give "(A)(B);(C);". Without findings the text stays empty and
    // clears an older message.
    QString message;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            message += part + QLatin1Char(';');
    }
    // The findings belong to the item, not to the record: the editors and
    // the submissions send every current value of a record to the server.
    for (int column = 0; column < columnCount(); ++column) {
        if (columnField(column).cItemName == m_identity.verifyColumn)
            item->setText(column, message);
    }
}

QString SaveTreeWidget::existenceText(const BOMInfo& record, int kind) const
{
    return record.enumFlagBit1(kind) ? words().exists : words().notExists;
}

QString SaveTreeWidget::lengthFindings(QTreeWidgetItem* item) const
{
    const QString outOfRange = words().lengthOutOfRange;
    QString findings;
    for (int column = 0; column < columnCount(); ++column) {
        const JsonRes field = columnField(column);
        // The column's own earlier message is no finding about the item, and
        // counting it would make the message grow with every write.
        if (field.cItemName == m_identity.verifyColumn)
            continue;
        // Measures the text of the cell, not the record, in UTF-16 units: with a limit of 20, a
        // text of 20 passes and one of 21 is reported.
        if (item->text(column).length() > field.iMaxLength)
            findings += bracketed(outOfRange.arg(field.cShowCaption));
    }
    return findings;
}

QString SaveTreeWidget::checkCodeRevision(QTreeWidgetItem* item) const
{
    const BOMInfo record = itemRecord(item);
    const QString isNull = words().isNull;
    QString findings;
    for (int column = 0; column < columnCount(); ++column) {
        const JsonRes field = columnField(column);
        // Goes by the columns on show, so a tree without a revision column reports nothing about
        // the revision.
        if (field.cItemName != QLatin1String("code") && field.cItemName != QLatin1String("revision"))
            continue;
        CBasePropertyUnit unit;
        // Reads the record rather than the cell; an absent property and a present but empty one
        // are reported alike.
        if (!record.getProperty(m_identity.kind, field.cItemName, unit, 1) || unit.isEmpty())
            findings += bracketed(field.cShowCaption + isNull);
    }
    return findings;
}

QString SaveTreeWidget::mainFileUrlOf(const BOMInfo& record)
{
    return record.document().mainFileUrl();
}

QList<QTreeWidgetItem*> SaveTreeWidget::itemsWithMainFile(const QString& url) const
{
    // The index covers the whole tree, so items below the other top-level items are filtered out
    // here.
    const QTreeWidgetItem* firstTree = topLevelItem(0);
    QList<QTreeWidgetItem*> items = m_mainFiles.itemsOf(url);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [firstTree](const QTreeWidgetItem* item) { return topOf(item) != firstTree; }),
                items.end());
    if (items.size() > 1) {
        // The index keeps no useful order, and findItemByMainFile() relies on the first entry
        // being the first in the tree.
        std::sort(items.begin(), items.end(), [](const QTreeWidgetItem* left, const QTreeWidgetItem* right) {
            return positionOf(left) < positionOf(right);
        });
    }
    return items;
}

void SaveTreeWidget::noteSubtree(QTreeWidgetItem* item)
{
    m_mainFiles.note(item, mainFileUrlOf(itemRecord(item)));
    // Adding an item that already has children announces only its own row, so its descendants are
    // visited here.
    for (int row = 0; row < item->childCount(); ++row)
        noteSubtree(item->child(row));
}

void SaveTreeWidget::noteInsertedRows(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (QTreeWidgetItem* item = itemFromIndex(model()->index(row, 0, parent)))
            noteSubtree(item);
    }
}

void SaveTreeWidget::noteChangedRecords(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QVector<int>& roles)
{
    // Records live in column 0; no roles named means any may have changed.
    if (topLeft.column() != 0 || !(roles.isEmpty() || roles.contains(Qt::UserRole)))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // sibling() keeps the parent of the changed range, so rows below a nested item resolve to
        // the right items.
        if (QTreeWidgetItem* item = itemFromIndex(topLeft.sibling(row, 0)))
            m_mainFiles.note(item, mainFileUrlOf(itemRecord(item)));
    }
}

// Runs before the removal, while the items and their children can still be reached; the index must
// let go of the pointers before they can dangle.
void SaveTreeWidget::forgetRemovedRows(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_mainFiles.forgetSubtree(itemFromIndex(model()->index(row, 0, parent)));
}

QTreeWidgetItem* SaveTreeWidget::findItemByMainFile(const QString& url) const
{
    const QList<QTreeWidgetItem*> items = itemsWithMainFile(url);
    return items.isEmpty() ? nullptr : items.first();
}
