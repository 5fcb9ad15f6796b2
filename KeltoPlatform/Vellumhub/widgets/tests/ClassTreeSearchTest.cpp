/*
 * Tests the class tree with its search box: how nodes become rows, what a click reports, and which
 * row a search selects. The fixture shows a fresh view for each test, which then loads classTree
 * and works on it through click and find. Rows are named by text paths; rowAt turns such a path
 * into an index, and selectedPath turns the selection back into a path for comparison. Searches
 * walk the rows from top to bottom or back and stop at either end without starting over. The last
 * test deletes the view in the middle of a load.
 */
#include "widgets/View_TreeView_SearchList.h"

#include "foundation/CBasePropertyUnitNode.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

#include "SkinFolder.h"

namespace widgets_tests {
namespace {

// Root
//   Parts
//     Fasteners
//       Hex BOLT M8
//       Washer
//     Bearings
//       Ball bearing
//   Tools
//     Bolt cutter
CBasePropertyUnitNode classTree()
{
    struct Row {
        // Where the parent is, as child numbers counted from 1; empty for the root.
        const char* path;
        const char* name;
    };
    // A parent has to come before its children, since a path is followed through nodes already
    // added.
    const Row rows[] = {{"", "Parts"},           {"1", "Fasteners"}, {"1.1", "Hex BOLT M8"}, {"1.1", "Washer"},
                        {"1", "Bearings"},       {"1.2", "Ball bearing"}, {"", "Tools"}, {"2", "Bolt cutter"}};
    CBasePropertyUnitNode root;
    // The view puts a row of its own at the top, so this text would appear only if the root node
    // were wrongly used for it.
    root.unit.setValue(QStringLiteral("never shown"));
    for (const Row& row : rows) {
        CBasePropertyUnitNode* parent = &root;
        // An empty path gives no steps and leaves the root as parent. "1.2" goes to child 0,
        // Parts, and then to its child 1, Bearings.
        for (const QString& step : QString::fromLatin1(row.path).split('.', Qt::SkipEmptyParts))
            parent = parent->child(step.toInt() - 1);
        CBasePropertyUnitNode node;
        node.unit.setValue(QString::fromUtf8(row.name));
        node.unit.setSubValue(QStringLiteral("id"), QStringLiteral("id-") + row.name);
        parent->appendChild(node);
    }
    return root;
}

class ClassTree : public SkinFolder {
protected:
    // The base class does its setup before the view is built. The view is shown because clicks
    // need rows with a real position.
    void SetUp() override
    {
        SkinFolder::SetUp();
        m_view = std::make_unique<View_TreeView_SearchList>();
        m_view->resize(320, 420);
        m_view->show();
    }

    QTreeView* tree() const { return m_view->findChild<QTreeView*>(QStringLiteral("treeView")); }
    QStandardItemModel* model() const { return qobject_cast<QStandardItemModel*>(tree()->model()); }

    // A row by its texts below the first root row, "Parts/Fasteners"; "Root"
    // is that root row itself.
    QModelIndex rowAt(const QString& path) const
    {
        // Needs a loaded tree, and looks only below the first root row when there are several.
        QStandardItem* item = model()->item(0);
        if (path != QLatin1String("Root")) {
            for (const QString& text : path.split('/')) {
                QStandardItem* next = nullptr;
                for (int row = 0; row < item->rowCount() && !next; ++row)
                    next = item->child(row)->text() == text ? item->child(row) : nullptr;
                // A missing step fails the test but the walk goes on from the last row found, so
                // the caller still gets a valid index.
                if (!next)
                    ADD_FAILURE() << "no row " << qPrintable(path);
                item = next ? next : item;
            }
        }
        return item->index();
    }

    // The reverse of rowAt. It climbs until it meets a row without a parent and leaves that row's
    // text out, unless the index is that row itself.
    QString pathOf(QModelIndex index) const
    {
        QStringList texts;
        for (; index.parent().isValid(); index = index.parent())
            texts.prepend(index.data().toString());
        return texts.isEmpty() ? index.data().toString() : texts.join('/');
    }

    QString selectedPath() const
    {
        const QModelIndexList selected = tree()->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? QString() : pathOf(selected.first());
    }

    void click(const QModelIndex& index)
    {
        // Scrolling also opens closed branches above the row. A row in a closed branch has an
        // empty rectangle, and the click would miss it.
        tree()->scrollTo(index);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(index).center());
    }

    void find(const char* text, const char* button)
    {
        // Typed as key presses into an emptied box, so no text is left from an earlier search.
        // With an empty text only the button is pressed.
        auto* search = m_view->findChild<QLineEdit*>(QStringLiteral("lineEdit_search"));
        search->clear();
        QTest::keyClicks(search, QString::fromUtf8(text));
        QTest::mouseClick(m_view->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }

    // The items of every click report from now on.
    const QList<QStandardItem*>& reportedRows()
    {
        // Each call adds a connection, so call it once per test or every click is listed twice.
        // The list is returned by reference and grows with later clicks.
        QObject::connect(m_view.get(), &View_TreeView_SearchList::sig_SelectChanged,
                         [this](QStandardItem* item) { m_reported.append(item); });
        return m_reported;
    }

    std::unique_ptr<View_TreeView_SearchList> m_view;
    QList<QStandardItem*> m_reported;
};

TEST_F(ClassTree, BuildsOneRowPerNodeBelowADisabledRootRow)
{
    m_view->setTreeData(classTree());
    ASSERT_EQ(model()->rowCount(), 1);
    QStandardItem* root = model()->item(0);
    EXPECT_EQ(root->text(), "Root");
    EXPECT_FALSE(root->isEnabled());
    // The top row belongs to no node and carries no unit, while the rows below keep theirs, sub
    // values included, under the same role.
    EXPECT_FALSE(root->data(Qt::UserRole).isValid());
    EXPECT_FALSE(root->icon().isNull());
    // Only the top row starts open.
    EXPECT_TRUE(tree()->isExpanded(root->index()));
    EXPECT_FALSE(tree()->isExpanded(rowAt("Parts")));
    EXPECT_EQ(root->rowCount(), 2);

    const QModelIndex bolt = rowAt("Parts/Fasteners/Hex BOLT M8");
    const auto unit = bolt.data(Qt::UserRole).value<CBasePropertyUnit>();
    EXPECT_EQ(unit.getValue(), "Hex BOLT M8");
    EXPECT_EQ(unit.subValue("id"), "id-Hex BOLT M8");
    EXPECT_FALSE(model()->itemFromIndex(bolt)->isEditable());
    EXPECT_FALSE(model()->itemFromIndex(bolt)->icon().isNull());

    auto* search = m_view->findChild<QLineEdit*>(QStringLiteral("lineEdit_search"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), "Please enter your query");
    EXPECT_EQ(m_view->findChild<QPushButton*>(QStringLiteral("pushButton_up"))->text(), QString::fromUtf8("↑"));
    EXPECT_EQ(m_view->findChild<QPushButton*>(QStringLiteral("pushButton_down"))->text(), QString::fromUtf8("↓"));
}

TEST_F(ClassTree, SecondLoadAddsASecondRootRowAndRootTextNamesOnlyTheFirst)
{
    // Before a load there is no top row to name, and the call must not create one.
    m_view->setRootText("Documents", true);
    EXPECT_EQ(model()->rowCount(), 0);

    m_view->setTreeData(classTree());
    m_view->setTreeData(classTree());
    // Loading twice adds to the tree instead of replacing it. The name and the enabled state reach
    // row 0 only.
    m_view->setRootText("Documents", true);
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->item(0)->text(), "Documents");
    EXPECT_TRUE(model()->item(0)->isEnabled());
    EXPECT_EQ(model()->item(1)->text(), "Root");
    EXPECT_FALSE(model()->item(1)->isEnabled());
}

TEST_F(ClassTree, ClickReportsTheRowAndMakesItCurrent)
{
    CBasePropertyUnit unit;
    EXPECT_FALSE(m_view->getCurrentData(unit));
    m_view->setTreeData(classTree());
    // Enables the top row, which could not be selected by a click otherwise.
    m_view->setRootText("Materials", true);
    const QList<QStandardItem*>& changed = reportedRows();

    click(rowAt("Parts/Bearings"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0), model()->itemFromIndex(rowAt("Parts/Bearings")));
    ASSERT_TRUE(m_view->getCurrentData(unit));
    EXPECT_EQ(unit.subValue("id"), "id-Bearings");

    // "Root" means the first top row here, although its text is now Materials. It has no unit, so
    // the call succeeds and must empty the variable, which still holds Bearings from the step
    // before.
    click(rowAt("Root"));
    EXPECT_EQ(changed.size(), 2);
    ASSERT_TRUE(m_view->getCurrentData(unit));
    EXPECT_TRUE(unit.isEmpty());
    EXPECT_TRUE(unit.subKeys().isEmpty());
}

// The row a find highlights is the row a caller reading the current row gets,
// and a find is not a click.
TEST_F(ClassTree, FoundRowBecomesCurrentWithoutAClickReport)
{
    m_view->setTreeData(classTree());
    click(rowAt("Parts/Fasteners/Washer"));
    const QList<QStandardItem*>& changed = reportedRows();
    // Listening began after the click on Washer, so any report from the search would raise this
    // count.
    const int clicks = changed.size();

    // Washer lies below Hex BOLT M8, so the next match downwards is Bolt cutter.
    find("bolt", "pushButton_down");
    EXPECT_EQ(selectedPath(), "Tools/Bolt cutter");
    EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 1);
    CBasePropertyUnit unit;
    ASSERT_TRUE(m_view->getCurrentData(unit));
    EXPECT_EQ(unit.getValue(), "Bolt cutter");
    EXPECT_EQ(changed.size(), clicks);
}

struct FindCase {
    const char* name;
    const char* button;
    bool rootEnabled;
    const char* start; // row clicked first; empty for no selection
    const char* text;
    const char* expected; // selected row afterwards; empty for none
};

class ClassTreeFind : public ClassTree, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ClassTreeFind, SelectsTheNextMatch)
{
    const FindCase& c = GetParam();
    m_view->setTreeData(classTree());
    // The text stays as loaded; only the enabled state varies between the cases.
    m_view->setRootText("Root", c.rootEnabled);
    if (*c.start)
        click(rowAt(c.start));
    // Makes sure the search starts where the case says, as a missed click would otherwise change
    // its meaning.
    ASSERT_EQ(selectedPath().toStdString(), c.start);

    find(c.text, c.button);
    EXPECT_EQ(selectedPath().toStdString(), c.expected);
    // Finding a row opens the branches above it.
    const QModelIndexList selected = tree()->selectionModel()->selectedIndexes();
    // With nothing selected, value(0) gives an invalid index and the loop does not run.
    for (QModelIndex above = selected.value(0).parent(); above.isValid(); above = above.parent())
        EXPECT_TRUE(tree()->isExpanded(above)) << qPrintable(pathOf(above));
}

const char* const kDown = "pushButton_down";
const char* const kUp = "pushButton_up";

// Downwards the order is Root, Parts, Fasteners, Hex BOLT M8, Washer, Bearings, Ball bearing,
// Tools, Bolt cutter; upwards it is the reverse. From Washer, "bear" downwards meets Bearings
// before Ball bearing, while upwards without a selection it meets Ball bearing first. A disabled
// top row is passed over: "t" from the start finds Parts instead of Root. When no further row
// matches, the selection stays where it was.
INSTANTIATE_TEST_SUITE_P(View_TreeView_SearchList, ClassTreeFind,
    ::testing::Values(
        FindCase{"downIgnoresCaseInCollapsedBranch", kDown, false, "", "bolt", "Parts/Fasteners/Hex BOLT M8"},
        FindCase{"downClimbsToAncestorSiblings", kDown, false, "Parts/Fasteners/Hex BOLT M8", "bolt",
                 "Tools/Bolt cutter"},
        FindCase{"downTakesSiblingBeforeItsChildren", kDown, false, "Parts/Fasteners/Washer", "bear",
                 "Parts/Bearings"},
        FindCase{"downSearchesDescendantsFirst", kDown, false, "Parts/Bearings", "ball", "Parts/Bearings/Ball bearing"},
        FindCase{"downFromLastMatchStays", kDown, false, "Tools/Bolt cutter", "bolt", "Tools/Bolt cutter"},
        FindCase{"downFindsEnabledRootRow", kDown, true, "", "t", "Root"},
        FindCase{"downPassesOverDisabledRootRow", kDown, false, "", "t", "Parts"},
        FindCase{"downWithoutMatchSelectsNothing", kDown, false, "", "gear", ""},
        FindCase{"downWithEmptyTextDoesNothing", kDown, false, "Parts", "", "Parts"},
        FindCase{"upWithoutSelectionTakesLastRow", kUp, false, "", "BOLT", "Tools/Bolt cutter"},
        FindCase{"upWalksBackThroughLastSubtreeFirst", kUp, false, "", "bear", "Parts/Bearings/Ball bearing"},
        FindCase{"upCrossesToPrecedingSubtree", kUp, false, "Tools/Bolt cutter", "bolt", "Parts/Fasteners/Hex BOLT M8"},
        FindCase{"upTestsTheParent", kUp, false, "Parts/Fasteners/Washer", "fast", "Parts/Fasteners"},
        FindCase{"upFindsEnabledRootRow", kUp, true, "Parts", "t", "Root"},
        FindCase{"upPassesOverDisabledRootRow", kUp, false, "Parts", "t", "Parts"},
        FindCase{"upFromFirstMatchStays", kUp, false, "Parts/Fasteners/Hex BOLT M8", "bolt",
                 "Parts/Fasteners/Hex BOLT M8"},
        FindCase{"upFromTopLevelRowStays", kUp, true, "Root", "t", "Root"}),
    CaseName());

// Loading pumps events; a view deleted meanwhile must not be touched again.
TEST_F(ClassTree, LoadStopsWhenTheViewIsDeletedMeanwhile)
{
    const CBasePropertyUnitNode data = classTree();
    // Deletes the view at the first, second or third timer tick during the load, to cover
    // different points in it.
    for (int pumps = 1; pumps <= 3; ++pumps) {
        auto view = std::make_unique<View_TreeView_SearchList>();
        int pumped = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // Equality makes the deletion happen once, even if the timer ticks again.
            if (++pumped == pumps)
                view.reset();
        });
        // An interval of 0 fires whenever events are processed, and here that happens only inside
        // the load.
        ticker.start(0);
        // The call goes through a plain pointer, because the timer empties the unique_ptr while
        // the load is still running.
        View_TreeView_SearchList* raw = view.get();
        raw->setTreeData(data);
        // An empty pointer proves that the load processed events often enough for the deletion to
        // happen; otherwise the case would have tested nothing.
        EXPECT_FALSE(view) << "deleted at pump " << pumps;
    }
}

} // namespace
} // namespace widgets_tests
