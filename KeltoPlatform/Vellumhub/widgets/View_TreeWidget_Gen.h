#pragma once
#include "foundation/BOMInfo.h"
#include "foundation/BOMInfoNode.h"
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "widgets/CheckStateNode.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QVector>

class QContextMenuEvent;
class QMenu;

// The base of the client's record trees. Every item carries one record
// (column 0, user role) and every column one server field definition (header
// item, user role); cells are written from the record through setItemColumn.
// The record's `type` follows the item's check box, so a tree read back tells
// which nodes the user checked. Items are named by positional keys ("0" for a
// top-level item, "1.2" for the second child of the first child), computed on
// demand, so keys move with the rows.
//
// Filling and walking the tree lets queued events run per item and per cell.
// A slot that runs meanwhile may remove items or delete the widget: the
// running operation then stops, since the items it holds may be gone.
class View_TreeWidget_Gen : public QTreeWidget {
    Q_OBJECT

public:
    explicit View_TreeWidget_Gen(QWidget* parent = nullptr);
    ~View_TreeWidget_Gen() override;

    // Sets one property of the item's record and redraws that field's column.
    virtual void setItemValue(QTreeWidgetItem* item, JsonRes field, CBasePropertyUnit value) = 0;
    // Sets the column-0 check state; nothing when the tree is not checkable.
    virtual void setItemCheckState(QTreeWidgetItem* item, Qt::CheckState state);
    // Writes every column from the record and stores it in the item; an item
    // with a check box keeps its check state in the stored record's `type`.
    virtual void setItemData(QTreeWidgetItem* item, const BOMInfo& record);

    // One column per field, in order, headed by its caption; turns sorting off.
    void setHeaders(QVector<JsonRes> fields);
    void getHeaders(QVector<JsonRes>& out) const;

    // Adds a top-level item for the root and items below it for every
    // descendant, applying each record's `type` as check state, and expands
    // them. Existing items stay: clear() first to reload.
    void loadTree(const BOMInfoNode& root);
    // Rebuilds the record tree below the first top-level item. Unless `all`,
    // only items whose records have a material code and revision are read,
    // each with its qualifying children; the others drop their subtrees.
    // Leaves out unchanged when the tree is empty.
    void getTreeData(BOMInfoNode& out, bool all) const;
    bool getItemData(QString key, BOMInfo& out) const;
    bool getRootData(BOMInfo& out) const;
    bool setItemDataByKey(QString key, const BOMInfo& record);
    // Merges the caller's record into the item's (intoItem) or the item's into
    // the caller's (the caller's record changes), and rewrites the item.
    void updateItemByKey(BOMInfo& record, QString key, bool intoItem);
    void setCurrentItemData(const BOMInfo& record);
    // The record of the current item when the context menu was last opened.
    void getMenuItemData(BOMInfo& out) const;
    // setItemValue on the root and every descendant, or on the checked ones.
    void setColumnValue(JsonRes field, CBasePropertyUnit value, bool checkedOnly);

    // Adds the checked items strictly below `from`; with null, the checked
    // items of the root's subtree, the root included.
    void countCheckedItems(QTreeWidgetItem* from, int& count) const;
    // 0 checks the current item's subtree; 1 toggles each item of it.
    void checkCurrentItem(int action);
    void setSelectedCheckState(Qt::CheckState state);
    // Checks exactly the items whose EBOM line or material has changes, or
    // that were marked as changed.
    void resetCheckState();
    // Marks the current item as changed for resetCheckState. The mark stays
    // with the item, beside its record, so no request body and no write-back
    // carries it.
    void markCurrentItemChanged();
    static void getCheckStates(const BOMInfoNode& root, CheckStateNode& out);
    // Applies the states by position from the root down; items that the
    // state tree does not reach keep theirs.
    void setCheckStates(const CheckStateNode& states);

    void setAutoExpand(bool on) { m_autoExpand = on; }
    void setCheckable(bool on) { m_checkable = on; }
    // The menu stays the caller's.
    void setContextMenu(QMenu* menu);

    // The item's positional key; "0" for every top-level item.
    static QString itemKey(const QTreeWidgetItem* item);
    // The first item in pre-order whose key is `key`; null when none.
    QTreeWidgetItem* findItemByKey(const QString& key) const;

signals:
    void sig_ChurentItemChange(BOMInfo info);

public slots:
    void slot_TreeCheckChanged(QTreeWidgetItem* item, int column);
    void slot_itemSelected(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void slot_itemExpanded(QTreeWidgetItem* item);

protected:
    // Writes one cell: the property named by the field, looked up with the
    // tree's kind mask; reference fields show a sub-value, enumerations their
    // caption.
    virtual void setItemColumn(QTreeWidgetItem* item, const int& column, const JsonRes& field,
                               const BOMInfo& record);
    // Runs at the end of every setItemData.
    virtual void verifyItem(QTreeWidgetItem* item);

    void contextMenuEvent(QContextMenuEvent* event) override;

    // The kinds whose property sets the columns read (PropKind bits).
    int propertyKindMask() const { return m_propertyKindMask; }
    void setPropertyKindMask(int mask) { m_propertyKindMask = mask; }
    bool isCheckable() const { return m_checkable; }

    // The record an item holds; an empty record when it holds none.
    static BOMInfo itemRecord(const QTreeWidgetItem* item);
    static void storeItemRecord(QTreeWidgetItem* item, const BOMInfo& record);
    // The field definition of a column; a default one when it has none.
    JsonRes columnField(int column) const;

    // Taken by an operation that holds items while events run or signals
    // reach other code: tells whether those items can still be used.
    class ItemsWatch {
    public:
        explicit ItemsWatch(View_TreeWidget_Gen* tree);
        // The widget lives and no item was removed since the watch began.
        bool intact() const;
        // Lets pending events run, then intact().
        bool pump() const;

    private:
        QPointer<View_TreeWidget_Gen> m_tree;
        quint64 m_removals;
    };

private:
    void noteItemsRemoved() { ++m_itemRemovals; }
    QString cellText(const JsonRes& field, const BOMInfo& record) const;
    static QTreeWidgetItem* itemWithRecord(const BOMInfo& record);
    bool writeNewItem(QTreeWidgetItem* item, const BOMInfo& record, const ItemsWatch& watch);
    bool addChildItems(QTreeWidgetItem* parentItem, const BOMInfoNode& node, const ItemsWatch& watch);
    bool checkChangedBelow(QTreeWidgetItem* item, const ItemsWatch& watch);
    static bool isChanged(const QTreeWidgetItem* item);
    bool applyStatesBelow(QTreeWidgetItem* item, const CheckStateNode& states, const ItemsWatch& watch);
    void expandSubtree(QTreeWidgetItem* item);

    QPointer<QMenu> m_contextMenu;
    BOMInfo m_menuRecord;
    bool m_autoExpand = false;
    bool m_checkable = true;
    int m_propertyKindMask = PropKind_CadLocal;
    quint64 m_itemRemovals = 0;
    bool m_expandingSubtree = false;
};
