/*
 * Checks how a record tree treats the type number of its records as a check state: 0 unchecked, 1
 * partial, 2 checked. A Shape is turned into records, loadTree makes items from them, and key
 * presses, subtree actions, selections or resets change the boxes. The result is read either from
 * the items with checkStatesOf, as pre-order text such as "a:1 a1:2", or from the records that
 * getTreeData writes back. No state spreads to parents or children by itself.
 */
#include "widgets/CheckStateNode.h"
#include "widgets/View_TreeWidget_Gen.h"

#include <QTest>

#include "RecordTreeFixture.h"

namespace widgets_tests {
namespace {

using RecordTreeChecks = SkinFolder;

// root, a (partial) with a1 (checked) and a2 (with a21), b.
Shape mixedStates()
{
    // The root is unchecked above a partial item, which a tree that derived parents from children
    // would not show, so this shape also proves that loading takes the numbers as given.
    return {"root", 0, true, {{"a", 1, true, {{"a1", 2, true, {}}, {"a2", 0, true, {{"a21", 0, true, {}}}}}},
                              {"b", 0, true, {}}}};
}

void load(RecordTree& view, const Shape& shape)
{
    // Headers come first because checkStatesOf prints the text of column 0, which has to be the
    // name.
    view.setHeaders({column("name")});
    view.loadTree(tree(shape));
}

TEST_F(RecordTreeChecks, RecordTypesBecomeChecksAndUserChecksGoBackIntoRecords)
{
    RecordTree view;
    load(view, mixedStates());
    EXPECT_EQ(checkStatesOf(view), "root:0 a:1 a1:2 a2:0 a21:0 b:0");

    view.show();
    // Space flips only the current item: a21 goes from 0 to 2 and a1 from 2 to 0, while a keeps
    // its 1.
    view.setCurrentItem(view.findItemByKey("1.2.1"));
    QTest::keyClick(&view, Qt::Key_Space);
    view.setCurrentItem(view.findItemByKey("1.1"));
    QTest::keyClick(&view, Qt::Key_Space);

    BOMInfoNode out;
    view.getTreeData(out, true);
    EXPECT_EQ(shapeOf(out, true), "root:0(a:1(a1:0,a2:0(a21:2)),b:0)");
    EXPECT_EQ(checkStatesOf(view), "root:0 a:1 a1:0 a2:0 a21:2 b:0") << "a click changes only its item";
}

TEST_F(RecordTreeChecks, TreeWithoutCheckBoxesChecksNothing)
{
    RecordTree view(PropKind_Doc | PropKind_Ebom, false);
    load(view, {"root", 2, true, {{"a", 2, true, {}}}});
    QTreeWidgetItem* child = view.findItemByKey("1");
    // An invalid role value means that the item has no box at all, which differs from an unchecked
    // box.
    EXPECT_FALSE(child->data(0, Qt::CheckStateRole).isValid());
    view.setItemCheckState(child, Qt::Checked);
    view.setCurrentItem(child);
    view.checkCurrentItem(0);
    EXPECT_FALSE(child->data(0, Qt::CheckStateRole).isValid());
    int count = 0;
    view.countCheckedItems(nullptr, count);
    EXPECT_EQ(count, 0);
    BOMInfoNode out;
    view.getTreeData(out, true);
    // With no boxes to read, the types must not be overwritten by a default of 0; both stay 2.
    EXPECT_EQ(shapeOf(out, true), "root:2(a:2)") << "the records keep the types they came with";
}

// The key in current may be null for no current item. The states are those expected after the
// action on mixedStates.
struct SubtreeCase {
    const char* name;
    const char* current;
    int action;
    const char* states;
};

// Action 0 checks and action 1 flips. Flipping takes each item by itself: a 1 to 0, a1 2 to 0, a2
// and a21 0 to 2, so a partial item counts as set.
const SubtreeCase kSubtreeCases[] = {
    {"CheckChecksTheWholeSubtree", "1", 0, "root:0 a:2 a1:2 a2:2 a21:2 b:0"},
    {"ToggleFlipsEachItemByItsOwnState", "1", 1, "root:0 a:0 a1:0 a2:2 a21:2 b:0"},
    {"ToggleOfALeafFlipsOnlyIt", "2", 1, "root:0 a:1 a1:2 a2:0 a21:0 b:2"},
    {"OtherActionsDoNothing", "1", 2, "root:0 a:1 a1:2 a2:0 a21:0 b:0"},
    {"NoCurrentItemDoesNothing", nullptr, 0, "root:0 a:1 a1:2 a2:0 a21:0 b:0"},
};

class RecordTreeSubtreeChecks : public SkinFolder, public ::testing::WithParamInterface<SubtreeCase> {};

TEST_P(RecordTreeSubtreeChecks, ApplyBelowTheCurrentItemOnly)
{
    RecordTree view;
    load(view, mixedStates());
    view.setCurrentItem(GetParam().current ? view.findItemByKey(GetParam().current) : nullptr);
    view.checkCurrentItem(GetParam().action);
    EXPECT_EQ(checkStatesOf(view), GetParam().states);

    BOMInfoNode out;
    view.getTreeData(out, true);
    // The second tree starts from mixedStates again, so a changed state can reach it only through
    // the records.
    CheckStateNode fromRecords;
    View_TreeWidget_Gen::getCheckStates(out, fromRecords);
    RecordTree reloaded;
    load(reloaded, mixedStates());
    reloaded.setCheckStates(fromRecords);
    EXPECT_EQ(checkStatesOf(reloaded), GetParam().states) << "the records carry the checks";
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordTreeSubtreeChecks, ::testing::ValuesIn(kSubtreeCases), CaseName());

TEST_F(RecordTreeChecks, CountingAddsFullyCheckedItems)
{
    RecordTree view;
    load(view, {"root", 2, true, {{"a", 1, true, {{"a1", 2, true, {}}, {"a2", 2, true, {{"a21", 2, true, {}}}}}},
                                  {"b", 0, true, {}}}});
    // Starting at 10 shows that the call adds to the count instead of resetting it: 10 + 4 = 14. A
    // null item means the whole tree, root included.
    int count = 10;
    view.countCheckedItems(nullptr, count);
    EXPECT_EQ(count, 14) << "root, a1, a2, a21; the partial a is not counted";
    count = 0;
    view.countCheckedItems(view.findItemByKey("1"), count);
    EXPECT_EQ(count, 3);
    count = 0;
    view.countCheckedItems(view.findItemByKey("1.2.1"), count);
    EXPECT_EQ(count, 0) << "only items strictly below count";
}

TEST_F(RecordTreeChecks, SelectedItemsGetTheStateAlone)
{
    RecordTree view;
    load(view, mixedStates());
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.findItemByKey("1.2")->setSelected(true);
    view.findItemByKey("2")->setSelected(true);
    view.setSelectedCheckState(Qt::Checked);
    EXPECT_EQ(checkStatesOf(view), "root:0 a:1 a1:2 a2:2 a21:0 b:2");
}

TEST_F(RecordTreeChecks, ResetChecksExactlyTheChangedEbomLinesAndMaterials)
{
    // Everything starts checked, so the reset has to clear boxes as well as set them.
    BOMInfoNode root = tree({"root", 2, true, {{"a", 2, true, {{"a1", 2, true, {}}, {"a2", 2, true, {{"a21", 2, true, {}}}}}},
                                               {"b", 2, true, {}}}});
    const auto change = [&root](const char* path, int kind) {
        BOMInfoNode* node = &root;
        // Keys count rows from 1 and child() from 0, so "1.2.1" walks child 0, 1, 0. The root's
        // key "0" would give -1 and cannot be used here.
        for (const QString& row : QString(path).split('.'))
            node = node->child(row.toInt() - 1);
        node->record.setProperty(kind, "spec", CBasePropertyUnit("edited"), 2);
    };
    change("1.1", PropKind_Mat);
    change("1.2", PropKind_Doc);
    change("1.2.1", PropKind_Ebom);

    RecordTree view;
    view.setHeaders({column("name")});
    view.loadTree(root);
    view.resetCheckState();
    // The document change leaves a2 unchecked, although its child a21 is checked for its EBOM
    // line.
    EXPECT_EQ(checkStatesOf(view), "root:0 a:0 a1:2 a2:0 a21:2 b:0");
}

TEST_F(RecordTreeChecks, StatesApplyByPositionAsFarAsTheyReach)
{
    RecordTree view;
    load(view, mixedStates());
    CheckStateNode states(2);
    // appendChild returns the added node, so the chain nests: root 2, a 0, a1 1. The nodes for a2,
    // a21 and b are absent.
    states.appendChild(CheckStateNode(0))->appendChild(CheckStateNode(1));
    view.setCheckStates(states);
    EXPECT_EQ(checkStatesOf(view), "root:2 a:0 a1:1 a2:0 a21:0 b:0");

    CheckStateNode read(1);
    read.appendChild(CheckStateNode(2));
    View_TreeWidget_Gen::getCheckStates(tree({"r", 2, true, {{"x", 0, true, {}}, {"y", 1, true, {}}}}), read);
    ASSERT_EQ(read.childCount(), 2) << "earlier children are replaced";
    EXPECT_EQ(read.state, 2);
    EXPECT_EQ(read.child(1)->state, 1);
    // The parent link must point to the caller's own node, not to a temporary one used while
    // reading.
    EXPECT_EQ(read.child(1)->parent(), &read);
}

} // namespace
} // namespace widgets_tests
