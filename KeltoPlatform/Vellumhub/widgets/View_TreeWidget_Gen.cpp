/*
 * Keeps a tree of records in a QTreeWidget and moves data both ways between record nodes and
 * items. setHeaders stores the field definitions that later turn a record into cell texts;
 * loadTree then adds items and writes them through setItemData, and getTreeData reads the records
 * back. A check box change travels through itemChanged to slot_TreeCheckChanged, which stores it
 * in the record. Loops that write to items while slots or queued events can run hold an
 * ItemsWatch, which compares a removal counter and ends the loop once rows have gone.
 */
#include "widgets/View_TreeWidget_Gen.h"

#include "foundation/MergeOptions.h"
#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace {

constexpr int kViewTreeWidgetGenSkinId = 5;
constexpr int kIndentation = 10;
// The kinds whose changes mark an item for the EBOM step's selection.
constexpr int kChangedKinds = PropKind_Ebom | PropKind_Mat;
// Beside the record in column 0: the item was edited in a way its record
// does not show.
constexpr int kChangedMarkRole = Qt::UserRole + 1;
const MergeOptions kRecordMerge{true, false, false};

const char* const kRootIcon = "/Skins/Vellumhub/Blue/CommonView/TreeSearch/rootico.png";
const char* const kNodeIcon = "/Skins/Vellumhub/Blue/CommonView/TreeSearch/nodeico.png";
const char* const kLeafIcon = "/Skins/Vellumhub/Blue/CommonView/TreeSearch/itemico.png";

QIcon skinIcon(const char* path)
{
    return QIcon(SessionStore::instance()->getAppDir() + QLatin1String(path));
}

// Fields of these control types take the sub-value path in cellText instead of showing the plain
// value.
bool isReferenceField(const JsonRes& field)
{
    return field.iControlType == 55 || field.iControlType == 56 || field.iControlType == 57;
}

bool hasCheckBox(const QTreeWidgetItem* item)
{
    // checkState(0) reads Unchecked for an item without a box too, so only the raw role data tells
    // the two apart.
    return item->data(0, Qt::CheckStateRole).isValid();
}

bool isChecked(const QTreeWidgetItem* item)
{
    return item->checkState(0) == Qt::Checked;
}

// Record types outside the three states count as unchecked.
Qt::CheckState toCheckState(int type)
{
    return type == Qt::PartiallyChecked || type == Qt::Checked ? static_cast<Qt::CheckState>(type) : Qt::Unchecked;
}

// Collects pointers before the caller starts changing items. The list does not follow later
// removals, which is why callers that trigger slots pair it with an ItemsWatch.
void appendPreOrder(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out)
{
    out.append(item);
    for (int row = 0; row < item->childCount(); ++row)
        appendPreOrder(item->child(row), out);
}

// The item and its descendants, each before its children.
QList<QTreeWidgetItem*> subtreePreOrder(QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> items;
    appendPreOrder(item, items);
    return items;
}

void appendChildrenFirst(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out)
{
    for (int row = 0; row < item->childCount(); ++row)
        appendChildrenFirst(item->child(row), out);
    out.append(item);
}

// The item's descendants, each after its children; the item itself excluded.
QList<QTreeWidgetItem*> descendantsChildrenFirst(QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> items;
    for (int row = 0; row < item->childCount(); ++row)
        appendChildrenFirst(item->child(row), items);
    return items;
}

// The 0-based rows a key names below a top-level item: none for "0", else
// one per part. Only the keys itemKey gives are read ("01" or "0.1" are none).
bool rowsOfKey(const QString& key, QVector<int>& rows)
{
    rows.clear();
    if (key == QLatin1String("0"))
        return true;
    for (const QStringRef& part : key.splitRef(QLatin1Char('.'))) {
        bool number = false;
        const int row = part.toInt(&number);
        // Printing the number back must give the same text, so "+2" is refused although toInt
        // reads it. An empty key has one empty part and fails the number test. "1.2" gives the
        // rows 0 and 1.
        if (!number || row < 1 || QString::number(row) != part)
            return false;
        rows.append(row - 1);
    }
    return true;
}

BOMInfo recordOf(const QTreeWidgetItem* item)
{
    const QVariant record = item->data(0, Qt::UserRole);
    // The type test keeps a missing or foreign value from being converted; such an item reads as
    // an empty record.
    return record.userType() == qMetaTypeId<BOMInfo>() ? record.value<BOMInfo>() : BOMInfo();
}

void readChildren(const QTreeWidgetItem* item, BOMInfoNode& node, bool all)
{
    for (int row = 0; row < item->childCount(); ++row) {
        const QTreeWidgetItem* child = item->child(row);
        const BOMInfo record = recordOf(child);
        if (!all && !record.hasMatCodeRevision())
            continue;
        // The node is appended empty and filled through the returned pointer, so that its children
        // can be added below it in place.
        BOMInfoNode* added = node.appendChild(BOMInfoNode());
        added->record = record;
        readChildren(child, *added, all);
    }
}

} // namespace

View_TreeWidget_Gen::ItemsWatch::ItemsWatch(View_TreeWidget_Gen* tree)
    : m_tree(tree), m_removals(tree->m_itemRemovals)
{
}

bool View_TreeWidget_Gen::ItemsWatch::intact() const
{
    // The widget is tested first because the counter lives in it. If the counter was 4 when the
    // watch began, one removal anywhere in the tree makes it 5 and ends the operation, even if its
    // own items were not hit. A watch begun later starts from 5 and does not hide the change from
    // the outer one.
    return m_tree && m_tree->m_itemRemovals == m_removals;
}

bool View_TreeWidget_Gen::ItemsWatch::pump() const
{
    // Any slot may run in here. After a false result the caller may use neither its items nor the
    // widget.
    QCoreApplication::processEvents();
    return intact();
}

View_TreeWidget_Gen::View_TreeWidget_Gen(QWidget* parent)
    : QTreeWidget(parent)
{
    setAlternatingRowColors(true);
    setObjectName(QStringLiteral("View_TreeWidget_Gen"));
    SessionStore::loadQss(this, getSkinQssPath(kViewTreeWidgetGenSkinId));
    setAttribute(Qt::WA_StyledBackground);
    setSortingEnabled(true);
    header()->setSortIndicatorShown(true);

    // This signal also reports text, icon and record writes, so the slot has to filter out what is
    // not a check change.
    connect(this, &QTreeWidget::itemChanged, this, &View_TreeWidget_Gen::slot_TreeCheckChanged);
    connect(this, &QTreeWidget::currentItemChanged, this, &View_TreeWidget_Gen::slot_itemSelected);
    connect(this, &QTreeWidget::itemExpanded, this, &View_TreeWidget_Gen::slot_itemExpanded);
    setIndentation(kIndentation);

    // Both notices come before the rows go, so the counter has already moved when the items are
    // destroyed. The reset notice covers clear(), which does not announce single rows.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &View_TreeWidget_Gen::noteItemsRemoved);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, &View_TreeWidget_Gen::noteItemsRemoved);
}

View_TreeWidget_Gen::~View_TreeWidget_Gen()
{
    // The base classes tear the items down after this class is gone; their
    // notices must not reach its slots.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
}

void View_TreeWidget_Gen::setItemCheckState(QTreeWidgetItem* item, Qt::CheckState state)
{
    // On an item in the tree, a changed state raises itemChanged, and slot_TreeCheckChanged then
    // copies it into the record's type; callers need no second write. The first call also gives
    // the item its check box.
    if (m_checkable && item)
        item->setCheckState(0, state);
}

void View_TreeWidget_Gen::setItemData(QTreeWidgetItem* item, const BOMInfo& record)
{
    if (!item)
        return;
    const ItemsWatch watch(this);
    if (!watch.pump())
        return;
    for (int column = 0; column < columnCount(); ++column) {
        // Writing a cell lets events run, so the item is checked again after each column and
        // before the record is stored.
        setItemColumn(item, column, columnField(column), record);
        if (!watch.intact())
            return;
    }
    BOMInfo stored = record;
    // The box wins over the incoming record: a record of type 0 written to a Checked item is
    // stored with type 2.
    if (hasCheckBox(item))
        stored.setType(item->checkState(0));
    storeItemRecord(item, stored);
    verifyItem(item);
}

void View_TreeWidget_Gen::setItemColumn(QTreeWidgetItem* item, const int& column, const JsonRes& field,
                                        const BOMInfo& record)
{
    const ItemsWatch watch(this);
    if (!watch.pump())
        return;
    item->setText(column, cellText(field, record));
}

// Does nothing here; it is a hook for derived trees, and setItemData reaches it only if the items
// stayed intact.
void View_TreeWidget_Gen::verifyItem(QTreeWidgetItem*)
{
}

QString View_TreeWidget_Gen::cellText(const JsonRes& field, const BOMInfo& record) const
{
    CBasePropertyUnit unit;
    // A property the record does not give yields an empty text, which also clears what the cell
    // showed before.
    if (!record.getProperty(m_propertyKindMask, field.cItemName, unit, 1))
        return QString();
    if (isReferenceField(field)) {
        // A reference shows the sub-value of its name. An empty reference may
        // be held by one of the properties that the field returns instead.
        QString subKey = field.cItemName;
        if (unit.isEmpty()) {
            for (auto returned = field.extraMap.cbegin(); returned != field.extraMap.cend(); ++returned) {
                CBasePropertyUnit holder;
                // The first returned field that the record has ends the search, even if its own
                // value is empty. When there is none, the empty unit is asked for the field's own
                // name.
                if (record.getProperty(m_propertyKindMask, returned.key(), holder, 1)) {
                    unit = holder;
                    subKey = returned.key();
                    break;
                }
            }
        }
        return unit.subValue(subKey);
    }
    // A value without a caption is shown as it is: with only "1" mapped to "Open", "1" shows
    // "Open" and "7" shows "7".
    if (field.bEnum)
        return field.enumMap.value(unit.getValue(), unit.getValue());
    return unit.getValue();
}

// Must run before loadTree: cells are written from the fields the header holds at that moment, and
// existing items are not rewritten here.
void View_TreeWidget_Gen::setHeaders(QVector<JsonRes> fields)
{
    QStringList captions;
    for (const JsonRes& field : fields)
        captions.append(field.cShowCaption);
    // Columns of an earlier, longer list must not keep their old fields.
    setColumnCount(fields.size());
    setHeaderLabels(captions);
    for (int column = 0; column < fields.size(); ++column) {
        // The header item is the only store of the definitions; columnField, and through it
        // setItemData and getHeaders, read them from here.
        headerItem()->setData(column, Qt::UserRole, QVariant::fromValue(fields.at(column)));
        // A field without a width keeps the default one rather than vanish.
        if (fields.at(column).iColWidth > 0)
            setColumnWidth(column, fields.at(column).iColWidth);
    }
    // Sorting would move rows, while itemKey, findItemByKey and applyStatesBelow all go by
    // position.
    setSortingEnabled(false);
    header()->setSortIndicatorShown(false);
}

void View_TreeWidget_Gen::getHeaders(QVector<JsonRes>& out) const
{
    out.clear();
    for (int column = 0; column < columnCount(); ++column)
        out.append(columnField(column));
}

JsonRes View_TreeWidget_Gen::columnField(int column) const
{
    const QVariant field = headerItem()->data(column, Qt::UserRole);
    return field.userType() == qMetaTypeId<JsonRes>() ? field.value<JsonRes>() : JsonRes();
}

BOMInfo View_TreeWidget_Gen::itemRecord(const QTreeWidgetItem* item)
{
    return recordOf(item);
}

void View_TreeWidget_Gen::storeItemRecord(QTreeWidgetItem* item, const BOMInfo& record)
{
    item->setData(0, Qt::UserRole, QVariant::fromValue(record));
}

void View_TreeWidget_Gen::loadTree(const BOMInfoNode& root)
{
    // Nothing is held yet: whatever the pending work does to the tree, the
    // load starts afterwards.
    const QPointer<View_TreeWidget_Gen> alive(this);
    QCoreApplication::processEvents();
    if (!alive)
        return;
    const ItemsWatch watch(this);
    QTreeWidgetItem* top = itemWithRecord(root.record);
    // The item joins the tree before its cells are written. From then on the tree owns it and its
    // removal is counted, so the watch covers it while events run.
    addTopLevelItem(top);
    if (!writeNewItem(top, root.record, watch))
        return;
    top->setIcon(0, skinIcon(kRootIcon));
    // Expanding waits until the whole subtree is loaded; an interrupted load leaves the items
    // added so far as they are.
    if (addChildItems(top, root, watch))
        expandSubtree(top);
}

QTreeWidgetItem* View_TreeWidget_Gen::itemWithRecord(const BOMInfo& record)
{
    // Writing the cells lets queued input run, so a row may be ticked before
    // it is filled: it must already hold the record the tick belongs to.
    auto* item = new QTreeWidgetItem;
    storeItemRecord(item, record);
    return item;
}

bool View_TreeWidget_Gen::writeNewItem(QTreeWidgetItem* item, const BOMInfo& record, const ItemsWatch& watch)
{
    setItemData(item, record);
    if (!watch.intact())
        return false;
    // The box comes after the record, so the slot finds a record to compare with. In a checkable
    // tree a type of 2 gives Checked, while a type of 9 gives Unchecked and the slot then corrects
    // the stored type to 0.
    setItemCheckState(item, toCheckState(record.type()));
    return watch.intact();
}

// Works depth first: an item is attached, written and given its icon before its own children
// follow. False passes up through all levels, since no caller may touch its parentItem after that.
bool View_TreeWidget_Gen::addChildItems(QTreeWidgetItem* parentItem, const BOMInfoNode& node,
                                        const ItemsWatch& watch)
{
    for (const BOMInfoNode* child : node.children()) {
        if (!watch.pump())
            return false;
        QTreeWidgetItem* item = itemWithRecord(child->record);
        parentItem->addChild(item);
        if (!writeNewItem(item, child->record, watch))
            return false;
        item->setIcon(0, skinIcon(child->childCount() == 0 ? kLeafIcon : kNodeIcon));
        if (!addChildItems(item, *child, watch))
            return false;
    }
    return true;
}

QString View_TreeWidget_Gen::itemKey(const QTreeWidgetItem* item)
{
    QStringList rows;
    // Climbs to the top-level item, which has no parent and so adds no part. The second child of
    // the first child gives "2", then "1" in front of it, joined to "1.2". The item must not be
    // null.
    for (const QTreeWidgetItem* node = item; node->parent(); node = node->parent())
        rows.prepend(QString::number(node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node)) + 1));
    return rows.isEmpty() ? QStringLiteral("0") : rows.join(QLatin1Char('.'));
}

QTreeWidgetItem* View_TreeWidget_Gen::findItemByKey(const QString& key) const
{
    // A key is a path, so it is followed rather than searched for. Every
    // top-level item is "0"; the first that holds the path is the first in
    // pre-order.
    QVector<int> rows;
    if (!rowsOfKey(key, rows))
        return nullptr;
    for (int top = 0; top < topLevelItemCount(); ++top) {
        QTreeWidgetItem* item = topLevelItem(top);
        // A missing row makes item null and ends the walk, and the next top-level item is tried.
        // For "1.3" the rows are 0 and 2, so a first tree whose first child has only two children
        // is passed over.
        for (auto row = rows.cbegin(); item && row != rows.cend(); ++row)
            item = *row < item->childCount() ? item->child(*row) : nullptr;
        if (item)
            return item;
    }
    return nullptr;
}

void View_TreeWidget_Gen::getTreeData(BOMInfoNode& out, bool all) const
{
    const QTreeWidgetItem* root = findItemByKey(QStringLiteral("0"));
    if (!root)
        return;
    out.clearChildren();
    out.record = itemRecord(root);
    // The root's record is handed out even if it does not qualify; it then simply has no children.
    if (all || out.record.hasMatCodeRevision())
        readChildren(root, out, all);
}

bool View_TreeWidget_Gen::getItemData(QString key, BOMInfo& out) const
{
    const QTreeWidgetItem* item = findItemByKey(key);
    if (!item)
        return false;
    out = itemRecord(item);
    return true;
}

bool View_TreeWidget_Gen::getRootData(BOMInfo& out) const
{
    return getItemData(QStringLiteral("0"), out);
}

bool View_TreeWidget_Gen::setItemDataByKey(QString key, const BOMInfo& record)
{
    QTreeWidgetItem* item = findItemByKey(key);
    if (!item)
        return false;
    // The result tells only that the key was found; setItemData may still have stopped early when
    // items were removed.
    setItemData(item, record);
    return true;
}

void View_TreeWidget_Gen::updateItemByKey(BOMInfo& record, QString key, bool intoItem)
{
    QTreeWidgetItem* item = findItemByKey(key);
    if (!item)
        return;
    if (intoItem) {
        // Merged into a copy and written back through setItemData, so the cells follow and an
        // existing check box still decides the type.
        BOMInfo merged = itemRecord(item);
        merged.mergeFrom(record, kRecordMerge);
        setItemData(item, merged);
    } else {
        record.mergeFrom(itemRecord(item), kRecordMerge);
        setItemData(item, record);
    }
}

void View_TreeWidget_Gen::setCurrentItemData(const BOMInfo& record)
{
    if (QTreeWidgetItem* item = currentItem())
        setItemData(item, record);
}

void View_TreeWidget_Gen::getMenuItemData(BOMInfo& out) const
{
    // A copy taken when the menu opened: later edits of the item do not show in it, and it is an
    // empty record before the first time.
    out = m_menuRecord;
}

void View_TreeWidget_Gen::setColumnValue(JsonRes field, CBasePropertyUnit value, bool checkedOnly)
{
    QTreeWidgetItem* root = findItemByKey(QStringLiteral("0"));
    if (!root)
        return;
    const ItemsWatch watch(this);
    for (QTreeWidgetItem* item : subtreePreOrder(root)) {
        // Partially checked items and items without a box are skipped as well, since isChecked
        // accepts only the full state.
        if (checkedOnly && !isChecked(item))
            continue;
        // setItemValue is left to derived classes and may set off slots, hence the test after each
        // item.
        setItemValue(item, field, value);
        if (!watch.intact())
            return;
    }
}

void View_TreeWidget_Gen::countCheckedItems(QTreeWidgetItem* from, int& count) const
{
    QList<QTreeWidgetItem*> items;
    if (from) {
        items = subtreePreOrder(from);
        // Pre-order puts `from` itself at the front, so dropping the first entry leaves just its
        // descendants.
        items.removeFirst();
    } else if (QTreeWidgetItem* root = findItemByKey(QStringLiteral("0"))) {
        items = subtreePreOrder(root);
    }
    for (const QTreeWidgetItem* item : items) {
        if (isChecked(item))
            ++count;
    }
}

void View_TreeWidget_Gen::checkCurrentItem(int action)
{
    QTreeWidgetItem* current = currentItem();
    if (!current || (action != 0 && action != 1))
        return;
    const ItemsWatch watch(this);
    const bool checkAll = action == 0;
    QList<QTreeWidgetItem*> order = descendantsChildrenFirst(current);
    if (checkAll) {
        // The current item is checked at once and again at the end of the list, so its last write
        // comes after whatever slots did in answer to its descendants' changes.
        setItemCheckState(current, Qt::Checked);
        if (!watch.intact())
            return;
    }
    order.append(current);
    for (QTreeWidgetItem* item : order) {
        if (!watch.pump())
            return;
        // When toggling, each item goes by its own state, and a partially checked one becomes
        // Unchecked. A Checked parent with an Unchecked child ends up Unchecked with a Checked
        // child.
        setItemCheckState(item, checkAll || item->checkState(0) == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
        if (!watch.intact())
            return;
    }
}

void View_TreeWidget_Gen::setSelectedCheckState(Qt::CheckState state)
{
    const ItemsWatch watch(this);
    for (QTreeWidgetItem* item : selectedItems()) {
        setItemCheckState(item, state);
        if (!watch.intact())
            return;
    }
}

void View_TreeWidget_Gen::resetCheckState()
{
    QTreeWidgetItem* root = findItemByKey(QStringLiteral("0"));
    if (!root)
        return;
    const ItemsWatch watch(this);
    // First everything is cleared, then the changed items are checked; this way ticks the user set
    // on unchanged items do not survive.
    for (QTreeWidgetItem* item : subtreePreOrder(root)) {
        setItemCheckState(item, Qt::Unchecked);
        if (!watch.intact())
            return;
    }
    // The root is handled here because checkChangedBelow looks only at children. The mark itself
    // is not removed, so a later reset checks the item again.
    if (isChanged(root))
        setItemCheckState(root, Qt::Checked);
    if (watch.intact())
        checkChangedBelow(root, watch);
}

void View_TreeWidget_Gen::markCurrentItemChanged()
{
    if (QTreeWidgetItem* item = currentItem())
        item->setData(0, kChangedMarkRole, true);
}

bool View_TreeWidget_Gen::isChanged(const QTreeWidgetItem* item)
{
    // An item that was never marked has no data in that role, which reads as false.
    return itemRecord(item).hasGroup2(kChangedKinds) || item->data(0, kChangedMarkRole).toBool();
}

bool View_TreeWidget_Gen::checkChangedBelow(QTreeWidgetItem* item, const ItemsWatch& watch)
{
    // Events run once per item before its children are visited; the child pointers are fetched
    // only afterwards, so none is held across the pump on this level.
    if (!watch.pump())
        return false;
    for (int row = 0; row < item->childCount(); ++row) {
        QTreeWidgetItem* child = item->child(row);
        if (isChanged(child))
            setItemCheckState(child, Qt::Checked);
        if (!watch.intact() || !checkChangedBelow(child, watch))
            return false;
    }
    return true;
}

void View_TreeWidget_Gen::getCheckStates(const BOMInfoNode& root, CheckStateNode& out)
{
    out.clearChildren();
    // The type is copied as it is; only setCheckStates maps it to a valid state. Positions must
    // match the tree later: if getTreeData left out the first child, the second child's state
    // would be applied to the first.
    out.state = root.record.type();
    for (const BOMInfoNode* child : root.children())
        getCheckStates(*child, *out.appendChild(CheckStateNode()));
}

void View_TreeWidget_Gen::setCheckStates(const CheckStateNode& states)
{
    QTreeWidgetItem* root = findItemByKey(QStringLiteral("0"));
    if (!root)
        return;
    const ItemsWatch watch(this);
    setItemCheckState(root, toCheckState(states.state));
    if (watch.intact())
        applyStatesBelow(root, states, watch);
}

bool View_TreeWidget_Gen::applyStatesBelow(QTreeWidgetItem* item, const CheckStateNode& states,
                                           const ItemsWatch& watch)
{
    // Stops at the shorter of the two child lists, so extra items keep their state and extra
    // states are ignored.
    for (int row = 0; row < item->childCount() && row < states.childCount(); ++row) {
        QTreeWidgetItem* child = item->child(row);
        setItemCheckState(child, toCheckState(states.child(row)->state));
        if (!watch.intact() || !applyStatesBelow(child, *states.child(row), watch))
            return false;
    }
    return true;
}

void View_TreeWidget_Gen::slot_TreeCheckChanged(QTreeWidgetItem* item, int column)
{
    // Without the box test, an item that has only its record would read as Unchecked and lose the
    // type it was loaded with.
    if (column != 0 || !item || !hasCheckBox(item))
        return;
    BOMInfo record = itemRecord(item);
    const int state = item->checkState(0);
    // Storing the record notifies again; the second pass finds nothing to do.
    if (record.type() == state)
        return;
    record.setType(state);
    storeItemRecord(item, record);
}

void View_TreeWidget_Gen::slot_itemSelected(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // There is no current item once the tree is emptied, and then nothing is emitted.
    if (current)
        emit sig_ChurentItemChange(itemRecord(current));
}

void View_TreeWidget_Gen::slot_itemExpanded(QTreeWidgetItem* item)
{
    // Applies only with automatic expansion on; loadTree calls expandSubtree directly and so opens
    // a new tree either way.
    if (m_autoExpand && item)
        expandSubtree(item);
}

void View_TreeWidget_Gen::expandSubtree(QTreeWidgetItem* item)
{
    // Expanding the subtree reports every item it opens; those need nothing more.
    if (m_expandingSubtree)
        return;
    m_expandingSubtree = true;
    expandRecursively(indexFromItem(item));
    m_expandingSubtree = false;
}

void View_TreeWidget_Gen::setContextMenu(QMenu* menu)
{
    // Held as a QPointer: if the owner deletes the menu, it reads as null and contextMenuEvent
    // falls back to the base class.
    m_contextMenu = menu;
}

void View_TreeWidget_Gen::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_contextMenu) {
        QTreeWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    if (QTreeWidgetItem* current = currentItem()) {
        // The record is taken before exec, which blocks until the menu closes, so that the menu's
        // actions can read it with getMenuItemData. Without a current item no menu opens and the
        // earlier record stays.
        m_menuRecord = itemRecord(current);
        m_contextMenu->exec(QCursor::pos());
    }
}
