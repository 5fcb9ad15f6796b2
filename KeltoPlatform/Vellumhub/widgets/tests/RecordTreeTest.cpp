/*
 * Tests a tree widget that shows records: cell texts, headers, keys, icons, read-back, merging,
 * column values, signals, menus and loading. A nested Shape becomes a BOMInfoNode tree, loadTree
 * turns that into items, and the tests reach them by key or read them back with getTreeData. Key
 * "0" is the root, "1" its first child and "1.2" the second child of that. Tests that compare cell
 * texts set the headers before loading, since the fields decide what a cell shows. Loading lets
 * queued events run, so the last tests post work that clears, deletes or inspects the tree halfway
 * through.
 */
#include "widgets/View_TreeWidget_Gen.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <vector>

#include "RecordTreeFixture.h"

namespace widgets_tests {
namespace {

using RecordTrees = SkinFolder;

// Gives a unit a raw value plus named sub values; a reference cell shows one of the sub values and
// never the raw value.
CBasePropertyUnit referenceUnit(const QString& value, const QMap<QString, QString>& subValues)
{
    CBasePropertyUnit unit(value);
    for (auto it = subValues.cbegin(); it != subValues.cend(); ++it)
        unit.setSubValue(it.key(), it.value());
    return unit;
}

// The field and the record are functions, so they are built inside the running test and not while
// the static table is initialised.
struct CellCase {
    const char* name;
    int kindMask;
    std::function<JsonRes()> field;
    std::function<BOMInfo()> record;
    QString shown;
};

JsonRes plainField()
{
    return column("unit");
}

JsonRes enumField()
{
    JsonRes field = column("unit");
    field.bEnum = true;
    // The map goes from stored value to caption: a record holding "2" shows "Set", and a value
    // that is no key, such as "7", is shown as it is.
    field.enumMap = {{"1", "Piece"}, {"2", "Set"}};
    return field;
}

JsonRes referenceField()
{
    JsonRes field = column("unit");
    field.iControlType = 55;
    // The key "unitName" names a second property that can supply the text when the unit itself is
    // empty.
    field.extraMap = {{"unitName", "name"}};
    return field;
}

// Puts each unit under the same property name, so the units of one record differ only in their
// kind. The default name matches the column that the field functions build.
BOMInfo recordWith(std::initializer_list<std::pair<int, CBasePropertyUnit>> units, const char* name = "unit")
{
    BOMInfo record;
    for (const auto& unit : units)
        record.setProperty(unit.first, QLatin1String(name), unit.second);
    return record;
}

// The cases differ in where the text comes from: the kinds allowed by the mask, the EBOM line
// before the material, a caption, or a sub value. An unknown enumerated value falls back to the
// stored text, but a reference without a sub value leaves the cell empty instead of showing "U-1".
const std::vector<CellCase> kCellCases = {
    {"MissingPropertyGivesEmptyCell", PropKind_Ebom | PropKind_Mat, plainField, [] { return BOMInfo(); }, ""},
    {"KindOutsideTheMaskIsNotRead", PropKind_Doc, plainField,
     [] { return recordWith({{PropKind_Mat, CBasePropertyUnit("kg")}}); }, ""},
    {"EbomLineWinsOverMaterial", PropKind_Ebom | PropKind_Mat, plainField,
     [] { return recordWith({{PropKind_Mat, CBasePropertyUnit("kg")}, {PropKind_Ebom, CBasePropertyUnit("g")}}); },
     "g"},
    {"EnumeratedValueShowsCaption", PropKind_Mat, enumField,
     [] { return recordWith({{PropKind_Mat, CBasePropertyUnit("2")}}); }, "Set"},
    {"UnknownEnumeratedValueShownAsStored", PropKind_Mat, enumField,
     [] { return recordWith({{PropKind_Mat, CBasePropertyUnit("7")}}); }, "7"},
    {"ReferenceShowsItsSubValue", PropKind_Mat, referenceField,
     [] { return recordWith({{PropKind_Mat, referenceUnit("U-1", {{"unit", "Kilogram"}})}}); }, "Kilogram"},
    {"ReferenceNeverShowsItsRawValue", PropKind_Mat, referenceField,
     [] { return recordWith({{PropKind_Mat, referenceUnit("U-1", {})}}); }, ""},
    {"EmptyReferenceIsShownThroughAReturnedProperty", PropKind_Mat, referenceField,
     [] {
         // The unit is empty, so the cell has to go through the field's extraMap: its key
         // "unitName" leads to the property of that name, whose sub value "unitName" is "Gram".
         // The raw "x" must not appear.
         BOMInfo record = recordWith({{PropKind_Mat, CBasePropertyUnit()}});
         record.setProperty(PropKind_Mat, "unitName", referenceUnit("x", {{"unitName", "Gram"}}));
         return record;
     },
     "Gram"},
    {"ServerMarkupStaysText", PropKind_Mat, plainField,
     [] { return recordWith({{PropKind_Mat, CBasePropertyUnit("<b>kg</b>")}}); }, "<b>kg</b>"},
};

// SkinFolder already brings the testing::Test base, so only WithParamInterface is added;
// TestWithParam would bring in a second one.
class RecordTreeCells : public SkinFolder, public ::testing::WithParamInterface<CellCase> {};

TEST_P(RecordTreeCells, ShowTheRecordsProperty)
{
    RecordTree view(GetParam().kindMask);
    // The field under test is column 1, behind the name column, so the expectation reads text(1).
    view.setHeaders({column("name"), GetParam().field()});
    BOMInfoNode root;
    root.record = GetParam().record();
    view.loadTree(root);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.topLevelItem(0)->text(1), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordTreeCells, ::testing::ValuesIn(kCellCases), CaseName());

TEST_F(RecordTrees, HeadersCarryTheirFieldsAndReplaceEarlierOnes)
{
    RecordTree view;
    EXPECT_TRUE(view.isSortingEnabled());
    JsonRes wide = column("code", "Code");
    wide.iColWidth = 140;
    view.setHeaders({wide, column("name", "Name"), column("spec", "Spec")});
    // Keys name items by their row, and sorting by a column would move rows and so change keys.
    // Setting headers therefore has to leave sorting off.
    EXPECT_FALSE(view.isSortingEnabled());
    EXPECT_FALSE(view.header()->isSortIndicatorShown());
    EXPECT_EQ(view.columnWidth(0), 140);
    EXPECT_GT(view.columnWidth(1), 0) << "a field without a width keeps a visible column";
    EXPECT_EQ(view.headerItem()->text(1), "Name");

    view.setHeaders({column("name", "Name"), column("code", "Code")});
    // The stale entry shows that getHeaders replaces the vector's content: two fields come back,
    // not three.
    QVector<JsonRes> fields{column("stale")};
    view.getHeaders(fields);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).cItemName, "name");
    EXPECT_EQ(fields.at(1).cItemName, "code");
}

TEST_F(RecordTrees, KeysNameItemsByPositionAndFollowTheRows)
{
    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(tree(sixItems()));

    const std::vector<std::pair<const char*, const char*>> keyed = {
        {"0", "root"}, {"1", "a"}, {"1.1", "a1"}, {"1.2", "a2"}, {"1.2.1", "a21"}, {"2", "b"}};
    for (const auto& [key, name] : keyed) {
        BOMInfo record;
        ASSERT_TRUE(view.getItemData(key, record)) << key;
        EXPECT_EQ(nameOf(record), name) << key;
        // The way back from item to key must give the same text, so each item has exactly one key.
        EXPECT_EQ(View_TreeWidget_Gen::itemKey(view.findItemByKey(key)), key);
    }
    // The root has two children, so "3" finds nothing; the call returns false and leaves the
    // caller's record alone.
    BOMInfo untouched = namedRecord("kept");
    EXPECT_FALSE(view.getItemData("3", untouched));
    EXPECT_EQ(nameOf(untouched), "kept");
    EXPECT_FALSE(view.setItemDataByKey("1.3", namedRecord("x")));
    // Plain number parsing would read "01" as 1 and give item a a second key. Leading zeros, paths
    // starting at 0, empty parts, negative rows and row 0 below the top are all refused.
    for (const char* unknown : {"", "01", "0.1", "1.", "1..2", "-1", "1.0", "x"})
        EXPECT_EQ(view.findItemByKey(unknown), nullptr) << "no item has the key \"" << unknown << '"';

    // Keys are worked out from the present rows, not stored: the new row becomes "1", a moves to
    // "2" and a21 from "1.2.1" to "2.2.1". The new item has no record, yet the lookup succeeds and
    // yields an empty one.
    view.topLevelItem(0)->insertChild(0, new QTreeWidgetItem);
    BOMInfo moved;
    ASSERT_TRUE(view.getItemData("1", moved));
    EXPECT_EQ(nameOf(moved), "") << "the inserted row took the key";
    ASSERT_TRUE(view.getItemData("2.2.1", moved));
    EXPECT_EQ(nameOf(moved), "a21");
}

TEST_F(RecordTrees, ItemsShowTheirKindOfIcon)
{
    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(tree(sixItems()));
    // QIcon has no comparison of its own, so the icons are drawn at one size and compared as
    // images.
    const auto iconOf = [&view](const char* key) {
        return view.findItemByKey(key)->icon(0).pixmap(16, 16).toImage();
    };
    EXPECT_FALSE(iconOf("0").isNull());
    EXPECT_NE(iconOf("0"), iconOf("1")) << "root";
    EXPECT_EQ(iconOf("1"), iconOf("1.2")) << "items with children";
    EXPECT_EQ(iconOf("1.1"), iconOf("2")) << "items without";
    EXPECT_NE(iconOf("1"), iconOf("1.1"));
    EXPECT_TRUE(view.findItemByKey("1.2")->isExpanded()) << "a loaded tree is open";
}

TEST_F(RecordTrees, SecondLoadAddsATreeThatKeyedLookupsReachLast)
{
    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(tree({"first", 0, true, {{"f1", 0, true, {}}}}));
    view.loadTree(tree({"second", 0, true, {{"s1", 0, true, {}}, {"s2", 0, true, {}}}}));
    ASSERT_EQ(view.topLevelItemCount(), 2);
    BOMInfo record;
    ASSERT_TRUE(view.getRootData(record));
    EXPECT_EQ(nameOf(record), "first");
    // The first root has one child, so the lookup of "2" must go on to the next top-level item.
    ASSERT_TRUE(view.getItemData("2", record));
    EXPECT_EQ(nameOf(record), "s2") << "only the second tree has the key";
    BOMInfoNode out;
    view.getTreeData(out, true);
    // Read-back takes the first tree only, even when asked for all items.
    EXPECT_EQ(shapeOf(out), "first(f1)");
}

// The flag all is passed to getTreeData: false keeps only children whose material has a code, true
// keeps everything.
struct ReadBackCase {
    const char* name;
    bool rootCoded;
    bool all;
    const char* shape;
};

// In the loaded tree x has no code but its child y has. Without all, y goes with x, which leaves
// root(a,c). A root without a code is still read itself, but none of its children are.
const ReadBackCase kReadBackCases[] = {
    {"CodedChildrenOnly", true, false, "root(a,c)"},
    {"RootWithoutCodeReadsNoChildren", false, false, "root"},
    {"AllReadsEveryItem", false, true, "root(a(x(y)),c)"},
};

class RecordTreeReadBack : public SkinFolder, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(RecordTreeReadBack, DropsUncodedItemsWithTheirSubtrees)
{
    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(tree({"root", 0, GetParam().rootCoded,
                        {{"a", 0, true, {{"x", 0, false, {{"y", 0, true, {}}}}}}, {"c", 0, true, {}}}}));
    // The output starts with other content, so the comparison also fails if the child "old"
    // survives.
    BOMInfoNode out = tree({"stale", 0, true, {{"old", 0, true, {}}}});
    view.getTreeData(out, GetParam().all);
    EXPECT_EQ(shapeOf(out), GetParam().shape);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordTreeReadBack, ::testing::ValuesIn(kReadBackCases), CaseName());

// With no items there is nothing to read, and getTreeData must return without emptying the
// caller's tree, unlike a read from a filled view, which replaces it. The same holds for an update
// by a key that finds no item, and setting data without a current item must do nothing.
TEST_F(RecordTrees, EmptyTreeLeavesReadBackUntouched)
{
    RecordTree view;
    BOMInfoNode out = tree({"kept", 0, true, {{"child", 0, true, {}}}});
    view.getTreeData(out, true);
    EXPECT_EQ(shapeOf(out), "kept(child)");
    BOMInfo record = namedRecord("kept");
    view.updateItemByKey(record, "0", false);
    view.setCurrentItemData(record);
    EXPECT_EQ(nameOf(record), "kept");
}

CBasePropertyUnit typedUnit(const QString& value, int origin)
{
    CBasePropertyUnit unit(value);
    unit.setOrigin(origin);
    return unit;
}

TEST_F(RecordTrees, UpdateByKeyMergesInTheChosenDirection)
{
    RecordTree view;
    view.setHeaders({column("name"), column("spec")});
    // Item a is loaded with type 2, and neither record passed in below sets a type, so the check
    // at the end shows that merging keeps it.
    BOMInfoNode root = tree({"root", 0, true, {{"a", 2, true, {}}}});
    root.child(0)->record.setProperty(PropKind_Mat, "spec", CBasePropertyUnit("item spec"));
    root.child(0)->record.setProperty(PropKind_Mat, "only", CBasePropertyUnit("item only"));
    view.loadTree(root);

    BOMInfo incoming;
    incoming.setProperty(PropKind_Mat, "spec", CBasePropertyUnit("new spec"));
    // With true the incoming values win: "spec" is replaced in the item, "only" stays because the
    // incoming record lacks it, and the cell text follows.
    view.updateItemByKey(incoming, "1", true);
    BOMInfo stored;
    ASSERT_TRUE(view.getItemData("1", stored));
    CBasePropertyUnit unit;
    ASSERT_TRUE(stored.getProperty(PropKind_Mat, "spec", unit));
    EXPECT_EQ(unit.getValue(), "new spec");
    ASSERT_TRUE(stored.getProperty(PropKind_Mat, "only", unit));
    EXPECT_EQ(unit.getValue(), "item only");
    EXPECT_EQ(view.findItemByKey("1")->text(1), "new spec");
    EXPECT_FALSE(incoming.getProperty(PropKind_Mat, "only", unit)) << "the caller's record stays as it was";

    BOMInfo caller;
    caller.setProperty(PropKind_Mat, "spec", CBasePropertyUnit("caller spec"));
    caller.setProperty(PropKind_Mat, "callerOnly", typedUnit("mine", 1));
    // With false the item's values win and the merged result goes both ways: the caller receives
    // "new spec" in place of its own, while the item gains "callerOnly", which it did not have.
    view.updateItemByKey(caller, "1", false);
    ASSERT_TRUE(caller.getProperty(PropKind_Mat, "spec", unit));
    EXPECT_EQ(unit.getValue(), "new spec") << "the item's values win";
    ASSERT_TRUE(view.getItemData("1", stored));
    ASSERT_TRUE(stored.getProperty(PropKind_Mat, "callerOnly", unit));
    EXPECT_EQ(unit.getValue(), "mine");
    EXPECT_EQ(stored.type(), 2) << "rewriting an item keeps the user's check in its record";
    EXPECT_EQ(view.findItemByKey("1")->checkState(0), Qt::Checked);
}

TEST_F(RecordTrees, ColumnValueReachesCheckedItemsBelowSkippedOnes)
{
    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(tree({"root", 2, true, {{"a", 1, true, {{"a1", 2, true, {}}, {"a2", 0, true, {}}}}, {"b", 2, true, {}}}}));

    view.setColumnValue(column("spec"), CBasePropertyUnit("S"), true);
    // RecordTree notes a key for each setItemValue call, so the list gives both the items reached
    // and their order. The partial a and the unchecked a2 get no value, but a1 below a does: a
    // skipped item must not end the walk.
    EXPECT_EQ(view.valuedKeys, QStringList({"0", "1.1", "2"}));
    view.valuedKeys.clear();
    view.setColumnValue(column("spec"), CBasePropertyUnit("S"), false);
    EXPECT_EQ(view.valuedKeys, QStringList({"0", "1", "1.1", "1.2", "2"}));
}

TEST_F(RecordTrees, CurrentItemChangeCarriesItsRecord)
{
    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(tree(sixItems()));
    view.show();
    // The current item is set before the spy exists, so only the key press is counted. The loaded
    // tree is open, which makes a the next row below the root.
    view.setCurrentItem(view.findItemByKey("0"));
    QSignalSpy changed(&view, &View_TreeWidget_Gen::sig_ChurentItemChange);
    QTest::keyClick(&view, Qt::Key_Down);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(nameOf(changed.at(0).at(0).value<BOMInfo>()), "a");
}

TEST_F(RecordTrees, AutoExpandOpensTheWholeSubtree)
{
    for (const bool autoExpand : {false, true}) {
        RecordTree view;
        view.setHeaders({column("name")});
        view.loadTree(tree(sixItems()));
        // A loaded tree is fully open, so it is closed first; otherwise 1.2 would be expanded in
        // both rounds.
        view.collapseAll();
        view.setAutoExpand(autoExpand);
        view.show();
        view.setCurrentItem(view.findItemByKey("1"));
        QTest::keyClick(&view, Qt::Key_Right);
        EXPECT_TRUE(view.findItemByKey("1")->isExpanded());
        // The Right key opens item 1 in either mode; its child 1.2 opens as well only when the
        // expansion runs down the subtree.
        EXPECT_EQ(view.findItemByKey("1.2")->isExpanded(), autoExpand);
    }
}

class ContextMenus : public SkinFolder {
protected:
    // Sends the event straight to the viewport, where a tree receives its mouse input. The point
    // is fixed near the top left corner, so the record a test gets depends on the current item,
    // not on the position.
    void openMenuOn(RecordTree& view)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
        QApplication::sendEvent(view.viewport(), &event);
    }
};

TEST_F(ContextMenus, MenuTakesTheCurrentItemsRecord)
{
    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(tree(sixItems()));
    view.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Edit"));
    // The menu is not yet visible when aboutToShow is emitted, so closing it there would come too
    // early. The queued call runs once events are processed again, which lets a menu running its
    // own event loop return to the test.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                     [&menu] { QMetaObject::invokeMethod(&menu, [&menu] { menu.close(); }, Qt::QueuedConnection); });
    QSignalSpy shown(&menu, &QMenu::aboutToShow);

    openMenuOn(view);
    EXPECT_EQ(shown.count(), 0) << "no menu until one is set";
    view.setContextMenu(&menu);
    view.setCurrentItem(nullptr);
    openMenuOn(view);
    EXPECT_EQ(shown.count(), 0) << "no current item, no menu";
    view.setCurrentItem(view.findItemByKey("1.2"));
    openMenuOn(view);
    EXPECT_EQ(shown.count(), 1);
    BOMInfo record;
    view.getMenuItemData(record);
    // The current item is a2, although the click position near the top is the same in all three
    // attempts.
    EXPECT_EQ(nameOf(record), "a2");
}

TEST_F(ContextMenus, DeletedMenuIsNotShown)
{
    RecordTree view;
    view.loadTree(tree(sixItems()));
    auto* menu = new QMenu;
    view.setContextMenu(menu);
    // The view still has this menu set, so it must notice the deletion by itself. The current item
    // is set next, which leaves the missing menu as the only reason not to open one.
    delete menu;
    view.setCurrentItem(view.findItemByKey("1"));
    openMenuOn(view);
    BOMInfo record = namedRecord("none");
    view.getMenuItemData(record);
    // No menu was opened, so there is no menu record, and the caller's "none" is overwritten by an
    // empty one. getItemData, by contrast, leaves the record alone when it finds nothing.
    EXPECT_EQ(nameOf(record), "");
}

// Filling a tree lets queued work run; a slot that clears the tree or
// deletes it meanwhile must stop the load, not send it into freed items.
struct InterruptCase {
    const char* name;
    // Number of the event pass in which the work runs, counted from 1.
    int atPump;
    bool deleteTree;
    int topLevelItems;
};

// In pass 1 the root is not in the tree yet, so the clear finds nothing to remove and the load
// completes with one top-level item. From pass 3 on it takes away items the load is working on,
// and nothing may be added afterwards. The delete rows are judged by the null pointer, not by the
// item count.
const InterruptCase kInterruptCases[] = {
    {"ClearBeforeTheFirstItem", 1, false, 1},
    {"ClearWhileWritingTheRoot", 3, false, 0},
    {"ClearBetweenItems", 6, false, 0},
    {"ClearDeepInTheTree", 20, false, 0},
    {"DeleteWhileWritingACell", 3, true, 0},
    {"DeleteDeepInTheTree", 20, true, 0},
};

class RecordTreeInterrupted : public SkinFolder, public ::testing::WithParamInterface<InterruptCase> {};

// Runs `work` at the given pump: each pump runs the events posted before it.
void runAtPump(QObject* context, int pump, std::function<void()> work)
{
    // Each step posts the next one with a count lower by one: pump 3 reposts in passes 1 and 2 and
    // calls work in pass 3. Qt drops the queued call if the context object is destroyed first.
    QMetaObject::invokeMethod(
        context,
        [context, pump, work] {
            if (pump <= 1)
                work();
            else
                runAtPump(context, pump - 1, work);
        },
        Qt::QueuedConnection);
}

TEST_P(RecordTreeInterrupted, LoadStopsWhenItsItemsGo)
{
    // The owner deletes the view at the end of the test if the work has not done so. It also
    // serves as context for the queued calls, because it outlives a view deleted halfway.
    QWidget owner;
    QPointer<RecordTree> view = new RecordTree;
    view->setParent(&owner);
    view->setHeaders({column("name"), column("spec")});
    const bool deleteTree = GetParam().deleteTree;
    bool ran = false;
    // The QPointer is captured by value and turns null when the view goes, so the outer copy can
    // show afterwards that the deletion took place.
    runAtPump(&owner, GetParam().atPump, [view, deleteTree, &ran] {
        ran = true;
        if (deleteTree)
            delete view.data();
        else
            view->clear();
    });
    // The record tree is a temporary that lives until this statement ends, so it stays valid even
    // if the view is deleted inside the call.
    view->loadTree(tree(sixItems()));
    // Without this check a load with fewer passes than atPump would finish undisturbed and prove
    // nothing.
    ASSERT_TRUE(ran) << "the load ended before that pump";
    if (GetParam().deleteTree) {
        EXPECT_TRUE(view.isNull());
        // The pointer is null here, so the item count below must not be reached.
        return;
    }
    EXPECT_EQ(view->topLevelItemCount(), GetParam().topLevelItems);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordTreeInterrupted, ::testing::ValuesIn(kInterruptCases), CaseName());

// Input that runs while the tree fills (a tick, a click) sees rows; each
// must already hold its record, or a tick would act on an empty one.
TEST_F(RecordTrees, RowsHoldTheirRecordsWhileTheTreeFills)
{
    RecordTree view;
    view.setHeaders({column("name"), column("spec")});
    bool loading = true;
    int pumpsWithRows = 0;
    QStringList rowsWithoutRecord;
    // Walks the rows present in this pass and notes the key of any without a named record. While
    // loading is true it posts itself again, so it runs once per event pass for the whole load.
    std::function<void()> inspect = [&] {
        for (QTreeWidgetItemIterator it(&view); *it; ++it) {
            const QString key = View_TreeWidget_Gen::itemKey(*it);
            BOMInfo record;
            if (!view.getItemData(key, record) || nameOf(record).isEmpty())
                rowsWithoutRecord << key;
        }
        if (view.topLevelItemCount() > 0)
            ++pumpsWithRows;
        if (loading)
            QMetaObject::invokeMethod(&view, inspect, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&view, inspect, Qt::QueuedConnection);
    view.loadTree(tree(sixItems()));
    // One inspection is still queued. With loading now false it runs a last time, on the finished
    // tree, and does not post itself again.
    loading = false;
    QCoreApplication::processEvents();
    // The final pass above counts as one, so at least three more must have seen rows during the
    // load; otherwise an empty list of failures would mean little.
    EXPECT_GT(pumpsWithRows, 3);
    EXPECT_TRUE(rowsWithoutRecord.isEmpty()) << rowsWithoutRecord.join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace widgets_tests
