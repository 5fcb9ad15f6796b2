/*
 * Checks the tree behaviour of BOMInfoNode and CBasePropertyUnitNode, and the CadDataStore that
 * passes such trees on. A node owns its children and points back to its parent, so the tests look
 * at what copying, assigning and clearing do to both directions. Most of them build the same
 * seven-node sample, change it, and compare its names in pre-order, which also verifies the parent
 * links on the way. The CadDataStore tests share one instance, so they store their own data before
 * reading.
 */
#include "foundation/BOMInfoNode.h"
#include "foundation/CBasePropertyUnitNode.h"
#include "foundation/CadDataStore.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

BOMInfoNode nodeNamed(const QString& name)
{
    BOMInfoNode node;
    // The name is kept as a material property of the record, so comparing names also shows that
    // records are copied along with the nodes.
    node.record.setProperty(PropKind_Mat, "name", CBasePropertyUnit(name));
    return node;
}

QString nameOf(const BOMInfoNode& node)
{
    CBasePropertyUnit unit;
    node.record.getProperty(PropKind_Mat, "name", unit);
    return unit.getValue();
}

// root -> a, b, c; c -> c1, c2; c2 -> c2x
BOMInfoNode sampleTree()
{
    BOMInfoNode root = nodeNamed("root");
    root.appendChild(nodeNamed("a"));
    root.appendChild(nodeNamed("b"));
    // appendChild() stores a copy and returns a pointer to it. Grandchildren must be added through
    // that pointer; adding them to the node passed in would not reach the tree.
    BOMInfoNode* c = root.appendChild(nodeNamed("c"));
    c->appendChild(nodeNamed("c1"));
    c->appendChild(nodeNamed("c2"))->appendChild(nodeNamed("c2x"));
    return root;
}

// Every node's parent is the node that holds it, and names follow pre-order.
void expectSoundTree(const BOMInfoNode& node, QStringList& names)
{
    names << nameOf(node);
    for (const BOMInfoNode* child : node.children()) {
        // The node is taken by reference because its address is what the child must point to. A
        // copied or moved tree whose children still point to the old place fails here.
        EXPECT_EQ(child->parent(), &node);
        expectSoundTree(*child, names);
    }
}

// Gives the names for comparison and checks the parent links in the same walk.
QStringList preOrder(const BOMInfoNode& root)
{
    QStringList names;
    expectSoundTree(root, names);
    return names;
}

const QStringList kSampleOrder{"root", "a", "b", "c", "c1", "c2", "c2x"};

struct IndexCase {
    const char* name;
    QVector<int> route; // child indexes from the root
    QString path;
};

class IndexPathTest : public ::testing::TestWithParam<IndexCase> {};

// The path joins the one-based positions with dots and leaves the root out. For the route {2, 1,
// 0} the walk goes c, c2, c2x and gives "3.2.1"; the root itself, with no position, gives "0".
TEST_P(IndexPathTest, CountsFromOneBelowTheRoot)
{
    const BOMInfoNode root = sampleTree();
    const BOMInfoNode* node = &root;
    for (int index : GetParam().route)
        node = node->child(index);
    EXPECT_EQ(node->indexPath(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(TreeNode, IndexPathTest,
    ::testing::Values(IndexCase{"root", {}, "0"}, IndexCase{"firstChild", {0}, "1"},
                      IndexCase{"thirdChild", {2}, "3"}, IndexCase{"secondOfThird", {2, 1}, "3.2"},
                      IndexCase{"deepest", {2, 1, 0}, "3.2.1"}),
    CaseName());

TEST(TreeNode, AppendChildCopiesDeeplyAndLeavesTheSource)
{
    const BOMInfoNode source = sampleTree();
    BOMInfoNode holder = nodeNamed("holder");
    BOMInfoNode* copy = holder.appendChild(source);

    EXPECT_EQ(copy->parent(), &holder);
    EXPECT_EQ(holder.childCount(), 1);
    EXPECT_EQ(preOrder(*copy), kSampleOrder);
    EXPECT_EQ(preOrder(source), kSampleOrder);
    EXPECT_EQ(source.parent(), nullptr);
    // Equal names are not enough: the nodes must be different objects, or both trees would own the
    // same child.
    EXPECT_NE(copy->child(0), source.child(0));
    // The copied root is now the first child of holder, so its path is "1", and c2 below it
    // becomes "1.3.2" instead of "3.2".
    EXPECT_EQ(copy->child(2)->child(1)->indexPath(), "1.3.2");
}

TEST(TreeNode, CopiesStartFreeAndOutliveTheirSource)
{
    BOMInfoNode copied;
    // Starts with a child of its own, to show that assignment replaces old children instead of
    // adding to them.
    BOMInfoNode assigned = nodeNamed("old");
    assigned.appendChild(nodeNamed("old child"));
    {
        // The sources live in this block alone. They are gone when the copies are examined, so a
        // shared child or a parent link into the old tree would be left dangling.
        BOMInfoNode root = sampleTree();
        BOMInfoNode* inner = root.child(2);
        BOMInfoNode made(*inner);
        copied = made;
        assigned = *inner;
        EXPECT_EQ(made.parent(), nullptr);
    }
    EXPECT_EQ(copied.parent(), nullptr);
    EXPECT_EQ(assigned.parent(), nullptr);
    EXPECT_EQ(preOrder(copied), (QStringList{"c", "c1", "c2", "c2x"}));
    EXPECT_EQ(preOrder(assigned), (QStringList{"c", "c1", "c2", "c2x"}));
    // The copy of c is a root now, so c2 is at "2", where it was at "3.2" in the sample.
    EXPECT_EQ(copied.child(1)->indexPath(), "2");
}

TEST(TreeNode, AssignmentKeepsThePlaceOfTheTarget)
{
    BOMInfoNode root = sampleTree();
    *root.child(0) = nodeNamed("replacement");
    // Assignment takes over content, not position: the target keeps its parent although the
    // assigned node had none.
    EXPECT_EQ(root.child(0)->parent(), &root);
    EXPECT_EQ(root.child(0)->indexPath(), "1");
    EXPECT_EQ(nameOf(*root.child(0)), "replacement");
}

TEST(TreeNode, AssignmentFromOwnSubtree)
{
    BOMInfoNode root = sampleTree();
    // The source lies inside the target's own children. It has to be copied before those are
    // released, or the assignment would read freed nodes.
    root = *root.child(2);
    EXPECT_EQ(preOrder(root), (QStringList{"c", "c1", "c2", "c2x"}));
    // Self-assignment must not drop the two children, c1 and c2.
    root = root;
    EXPECT_EQ(root.childCount(), 2);
}

TEST(TreeNode, ClearChildrenKeepsTheNodeInItsTree)
{
    BOMInfoNode root = sampleTree();
    BOMInfoNode* c = root.child(2);
    // The pointer c stays valid, since its children are removed and not the node itself.
    c->clearChildren();
    EXPECT_EQ(c->childCount(), 0);
    EXPECT_EQ(c->parent(), &root);
    EXPECT_EQ(c->indexPath(), "3");
    EXPECT_EQ(root.childCount(), 3);
}

TEST(TreeNode, UnitTreeCollectsInPreOrder)
{
    CBasePropertyUnitNode root;
    root.unit.setValue("root");
    CBasePropertyUnitNode branch;
    branch.unit.setValue("branch");
    CBasePropertyUnitNode leaf;
    leaf.unit.setValue("leaf");
    // Built from the bottom up: appendChild() copies what a node holds at that moment, so the leaf
    // has to be in the branch before the branch goes into the root.
    branch.appendChild(leaf);
    root.appendChild(branch);
    CBasePropertyUnitNode sibling;
    sibling.unit.setValue("sibling");
    root.appendChild(sibling);

    CBasePropertyUnitNode copy;
    copy = root;
    // Emptying the source after the assignment shows that the copy has children of its own.
    root.clearChildren();

    // The preset entry shows that collectUnits() appends to the list and does not clear it.
    QVector<CBasePropertyUnit> units{CBasePropertyUnit("before")};
    copy.collectUnits(units);
    QStringList values;
    for (const CBasePropertyUnit& unit : units)
        values << unit.getValue();
    EXPECT_EQ(values, (QStringList{"before", "root", "branch", "leaf", "sibling"}));
    EXPECT_EQ(copy.child(0)->child(0)->parent(), copy.child(0));
}

TEST(CadDataStore, TransfersAreIndependentCopies)
{
    CadDataStore* store = CadDataStore::instance();
    BOMInfoNode tree = sampleTree();
    store->setCadData(*tree.child(2));
    // Changing the tree after storing it must not reach the store.
    tree.child(2)->clearChildren();

    BOMInfoNode first;
    store->getCadData(first);
    EXPECT_EQ(first.parent(), nullptr);
    EXPECT_EQ(preOrder(first), (QStringList{"c", "c1", "c2", "c2x"}));
    // Changes the copy that was handed out; the second read below must still find "c1".
    first.child(0)->record.setProperty(PropKind_Mat, "name", CBasePropertyUnit("changed"));

    BOMInfoNode second;
    store->getCadData(second);
    EXPECT_EQ(nameOf(*second.child(0)), "c1");
}

TEST(CadDataStore, WriteBackRecordsAndTrees)
{
    CadDataStore* store = CadDataStore::instance();
    const BOMInfoNode tree = sampleTree();
    store->setEbomWriteBack(tree);
    store->setEbomSubmitted(tree);
    BOMInfo record;
    record.setStatus(3);
    store->setDocWriteBack(record);

    BOMInfoNode writeBack;
    store->getEbomWriteBack(writeBack);
    EXPECT_EQ(preOrder(writeBack), kSampleOrder);
    BOMInfoNode first;
    BOMInfoNode second;
    store->getEbomSubmitted(first);
    // Two reads must give equal trees made of different nodes, so that each receiver can change
    // its own.
    store->getEbomSubmitted(second);
    EXPECT_EQ(preOrder(first), preOrder(second));
    EXPECT_NE(first.child(0), second.child(0));
    BOMInfo out;
    store->getDocWriteBack(out);
    EXPECT_EQ(out.status(), 3);
}

TEST(CadDataStore, ClearingTheWriteBacksKeepsTheCadData)
{
    CadDataStore* store = CadDataStore::instance();
    const BOMInfoNode tree = sampleTree();
    // The slots are filled first, so the empty results below are the effect of clearWriteBacks().
    // The CAD data is filled too, to show that it stays.
    store->setCadData(tree);
    store->setEbomWriteBack(tree);
    store->setEbomSubmitted(tree);
    BOMInfo record;
    record.setStatus(3);
    store->setDocWriteBack(record);

    store->clearWriteBacks();

    BOMInfoNode writeBack;
    store->getEbomWriteBack(writeBack);
    EXPECT_EQ(writeBack.childCount(), 0);
    EXPECT_TRUE(writeBack.record.isEmpty());
    BOMInfoNode submitted;
    store->getEbomSubmitted(submitted);
    EXPECT_EQ(submitted.childCount(), 0);
    EXPECT_TRUE(submitted.record.isEmpty());
    BOMInfo out;
    store->getDocWriteBack(out);
    EXPECT_TRUE(out.isEmpty());
    // Compared with a new BOMInfo, so the test does not depend on which number the default status
    // is.
    EXPECT_EQ(out.status(), BOMInfo().status());
    BOMInfoNode cadData;
    store->getCadData(cadData);
    EXPECT_EQ(preOrder(cadData), kSampleOrder);
}

} // namespace foundation_tests
