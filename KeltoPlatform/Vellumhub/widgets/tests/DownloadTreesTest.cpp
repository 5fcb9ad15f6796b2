/*
 * Checks how the document and material download trees read cell text from a record's property sets
 * and write chosen values back. makeTree turns a Page into the tree under test, and the
 * parameterized suites run the same steps against both pages, with writtenKind naming the set
 * where a write should land. One suite loads a record carrying chosen sets and compares the
 * displayed text. The other loads two equal records and edits one through setItemValue. Headers
 * are set before loadTree in each test, and results are read back from both the cell and the
 * stored record.
 */
#include "widgets/ViewDownEditDocTreeWidget.h"
#include "widgets/ViewDownEditEbomTreeWidget.h"

#include <QMap>

#include <functional>
#include <memory>

#include "RecordTreeFixture.h"

namespace widgets_tests {
namespace {

enum class Page { Document, Material };

std::unique_ptr<ViewDownEditTreeWidget> makeTree(Page page)
{
    if (page == Page::Document)
        return std::make_unique<ViewDownEditDocTreeWidget>();
    return std::make_unique<ViewDownEditEbomTreeWidget>();
}

// The property set a page's tree writes single values into.
int writtenKind(Page page)
{
    return page == Page::Document ? PropKind_Doc : PropKind_Mat;
}

// Returns a marker instead of an empty string when the property is missing, so a test can tell
// "not written" from "written as empty".
QString propertyOf(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    return record.getProperty(kind, name, unit) ? unit.getValue() : QStringLiteral("<none>");
}

// One record whose "spec" the given kinds carry, each with its kind's name.
BOMInfo specRecord(const QString& name, std::initializer_list<int> kinds)
{
    BOMInfo record = namedRecord(name);
    for (int kind : kinds)
        record.setProperty(kind, QStringLiteral("spec"), CBasePropertyUnit(QStringLiteral("spec-%1").arg(kind)));
    return record;
}

// One row of the display table: the page, the property sets that carry "spec", and the text its
// cell should show. An empty expected text means that the page reads none of the carriers.
struct ShownCase {
    const char* name;
    Page page;
    std::initializer_list<int> carriers;
    QString shown;
};

// specRecord puts the kind's number into the value, so the text reveals which set was read: 1 for
// the Ebom set, 2 for the document, 4 for the material. With Doc and Mat both present, the
// document tree must show "spec-2" and the material tree "spec-4". The table needs static storage,
// because the copies ValuesIn makes of each initializer_list still point at the arrays created
// here.
const ShownCase kShownCases[] = {
    {"DocumentTreePrefersTheEbomLine", Page::Document, {PropKind_Ebom, PropKind_Doc}, "spec-1"},
    {"DocumentTreeFallsBackToTheDocument", Page::Document, {PropKind_Doc, PropKind_Mat}, "spec-2"},
    {"DocumentTreeIgnoresTheMaterial", Page::Document, {PropKind_Mat}, ""},
    {"MaterialTreePrefersTheEbomLine", Page::Material, {PropKind_Ebom, PropKind_Mat}, "spec-1"},
    {"MaterialTreeFallsBackToTheMaterial", Page::Material, {PropKind_Doc, PropKind_Mat}, "spec-4"},
    {"MaterialTreeIgnoresTheDocument", Page::Material, {PropKind_Doc}, ""},
};

class DownloadTreeCells : public SkinFolder, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(DownloadTreeCells, ShowTheSetsTheirPageReads)
{
    auto view = makeTree(GetParam().page);
    view->setHeaders({column("name"), column("spec")});
    BOMInfoNode root;
    root.record = specRecord("root", GetParam().carriers);
    view->loadTree(root);
    // Asserted rather than expected, because the next line dereferences the first top-level item.
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->text(1), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadTreeCells, ::testing::ValuesIn(kShownCases), CaseName());

class DownloadTreeValues : public SkinFolder, public ::testing::WithParamInterface<Page> {
protected:
    void SetUp() override
    {
        // An overriding SetUp replaces the base one, so the base has to be called explicitly, here
        // before the tree is built.
        SkinFolder::SetUp();
        m_view = makeTree(GetParam());
        // The header's "spec" column gets a return map; the tests later pass a plain
        // column("spec") without setting one, which shows where the stored map comes from.
        JsonRes reference = column("spec");
        reference.extraMap = {{"spec", "name"}, {"specId", "id"}};
        m_view->setHeaders({column("name"), reference});
        // Two lines that hold the same file: same record, two items.
        BOMInfoNode root;
        root.record = namedRecord("root");
        root.appendChild(BOMInfoNode())->record = specRecord("same", {});
        root.appendChild(BOMInfoNode())->record = specRecord("same", {});
        m_view->loadTree(root);
    }

    BOMInfo recordAt(const char* key) const
    {
        BOMInfo record;
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function returning BOMInfo. After a failed lookup the test goes on with whatever the
        // record then holds.
        EXPECT_TRUE(m_view->getItemData(QLatin1String(key), record));
        return record;
    }

    std::unique_ptr<ViewDownEditTreeWidget> m_view;
};

// A value as a chooser might hand it over, with a sub-value that must survive the write and an
// alias map that must not.
CBasePropertyUnit chosenSpec()
{
    CBasePropertyUnit value(QStringLiteral("M6"));
    value.setSubValue(QStringLiteral("id"), QStringLiteral("42"));
    value.setAliases({{"stale", "alias"}});
    return value;
}

// The write must land in the page's own set and leave the Ebom set without "spec", although
// display prefers that set. The value and its "id" are kept, while the "stale" alias gives way to
// the map from the header column of the same name. The cell shows "M6" because no Ebom value hides
// the written one.
TEST_P(DownloadTreeValues, GoIntoThePagesSetWithTheColumnsReturnMap)
{
    QTreeWidgetItem* first = m_view->findItemByKey(QStringLiteral("1"));
    ASSERT_NE(first, nullptr);
    m_view->setItemValue(first, column("spec"), chosenSpec());

    const BOMInfo record = recordAt("1");
    CBasePropertyUnit stored;
    ASSERT_TRUE(record.getProperty(writtenKind(GetParam()), QStringLiteral("spec"), stored));
    EXPECT_EQ(stored.getValue(), "M6");
    EXPECT_EQ(stored.subValue(QStringLiteral("id")), "42");
    EXPECT_EQ(stored.aliases(), (QMap<QString, QString>{{"spec", "name"}, {"specId", "id"}}));
    EXPECT_EQ(propertyOf(record, PropKind_Ebom, QStringLiteral("spec")), "<none>");
    EXPECT_EQ(first->text(1), "M6");
}

// Keys "1" and "2" name separate items although their records are equal. A write that searched by
// record content instead of by item would change both and fail here.
TEST_P(DownloadTreeValues, LeaveAnotherItemOfTheSameFileAsItWas)
{
    m_view->setItemValue(m_view->findItemByKey(QStringLiteral("1")), column("spec"), chosenSpec());

    QTreeWidgetItem* second = m_view->findItemByKey(QStringLiteral("2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(1), "");
    EXPECT_EQ(propertyOf(recordAt("2"), writtenKind(GetParam()), QStringLiteral("spec")), "<none>");
}

// The headers hold just "name" and "spec", so a write for "weight" finds no column and must not
// add a property to the record.
TEST_P(DownloadTreeValues, WithoutAColumnOfTheirNameChangeNothing)
{
    m_view->setItemValue(m_view->findItemByKey(QStringLiteral("1")), column("weight"), chosenSpec());

    EXPECT_EQ(propertyOf(recordAt("1"), writtenKind(GetParam()), QStringLiteral("weight")), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Pages, DownloadTreeValues, ::testing::Values(Page::Document, Page::Material),
                         [](const ::testing::TestParamInfo<Page>& info) {
                             // The suffix becomes part of the test name, which must be unique for
                             // each parameter and free of spaces and punctuation.
                             return info.param == Page::Document ? "DocumentTree" : "MaterialTree";
                         });

using DownloadTrees = SkinFolder;

TEST_F(DownloadTrees, AreCheckableWithSingleSelection)
{
    for (Page page : {Page::Document, Page::Material}) {
        auto view = makeTree(page);
        view->setHeaders({column("name")});
        view->loadTree(tree({"root", 2, true, {}}));
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(view->topLevelItem(0)->checkState(0), Qt::Checked);
    }
}

} // namespace
} // namespace widgets_tests
