/*
 * Checks what the bill-of-materials tree and the document tree show in their cells and keep in
 * their records when data is loaded, edited, written back or updated from the server. A test
 * builds records with the small helpers, sets the column headers, loads a BOMInfoNode tree and
 * then compares cell text with the records read back. Headers are set before the load throughout.
 * Tests that run for both widgets take a TreeKind and derive the widget, its property set and its
 * verify column from it. Items are addressed by position keys: "0" is the root, "1" its first
 * child and "1.2" the second child of that.
 */
#include "widgets/ViewDocsTreeWidget.h"
#include "widgets/ViewEbomTreeWidget.h"

#include "foundation/CDocPropertyEnum.h"

#include <QTreeWidgetItemIterator>


#include <functional>
#include <memory>
#include <vector>

#include "RecordTreeFixture.h"

namespace widgets_tests {
namespace {

using SaveTrees = SkinFolder;

// Selects the widget under test. makeTree(), identityKind() and verifyColumnOf() each branch on it
// and have to agree, or a test would look for values in the other tree's property set.
enum class TreeKind { Ebom, Docs };

// Returns the base type so that one test body can drive either tree. The caller owns the widget,
// as no parent is passed.
std::unique_ptr<View_TreeWidget_Gen> makeTree(TreeKind kind)
{
    if (kind == TreeKind::Ebom)
        return std::make_unique<ViewEbomTreeWidget>();
    return std::make_unique<ViewDocsTreeWidget>();
}

// The property set in which a tree keeps an item's own values. For the EBOM tree this is the
// material set; PropKind_Ebom holds what belongs to a single bill line, such as its amount.
int identityKind(TreeKind kind)
{
    return kind == TreeKind::Ebom ? PropKind_Mat : PropKind_Doc;
}

// The name serves twice: as the header that makes the tree show its findings, and as the property
// name under which the tests check that no finding got into the record.
QString verifyColumnOf(TreeKind kind)
{
    return kind == TreeKind::Ebom ? QStringLiteral("Cad_MatVerify") : QStringLiteral("Cad_DocVerify");
}

// A column with a length limit. With 8, "bolt" passes and "a-very-long-name", 16 characters long,
// is reported; no case sits exactly on the limit.
JsonRes limited(const QString& name, const QString& caption, int maxLength)
{
    JsonRes field = column(name, caption);
    field.iMaxLength = maxLength;
    return field;
}

// No group is named, so the value goes to the default one. The verification test relies on that
// not being group 2, because it expects a record filled this way to count as unchanged.
void setValue(BOMInfo& record, int kind, const char* name, const QString& value)
{
    record.setProperty(kind, QLatin1String(name), CBasePropertyUnit(value));
}

// The url is what ties items together in the tests below: items with the same main file share
// their material or drawing.
void addMainFile(BOMInfo& record, const QString& url)
{
    record.document().addFile({{"url", url}, {"fileType", "2"}});
}

QString stored(const BOMInfo& record, int kind, const QString& name, int group = 1)
{
    CBasePropertyUnit unit;
    return record.getProperty(kind, name, unit, group) ? unit.getValue() : QStringLiteral("<none>");
}

// A record of the tree's own kind: "name", "code" and "revision" filled, the
// server holding it unless said otherwise.
BOMInfo identityRecord(TreeKind kind, const QString& name, bool onServer = true)
{
    BOMInfo record = namedRecord(name);
    const int own = identityKind(kind);
    setValue(record, own, "name", name);
    setValue(record, own, "code", name + "-code");
    setValue(record, own, "revision", "A");
    // The flag belongs to one property set. A material marked here still shows "Not Exist" for its
    // bill line, which needs the flag under PropKind_Ebom.
    if (onServer)
        record.orFlags(own, CBasePropertyEnum::FlagOnServer);
    return record;
}

// One record, the headers it is loaded under and the text expected in the verify column. Columns
// and record are functions, so they are built for the tree kind while the test runs and not during
// static initialisation.
struct VerifyCase {
    const char* name;
    TreeKind kind;
    std::function<QVector<JsonRes>(TreeKind)> columns;
    std::function<BOMInfo(TreeKind)> record;
    QString message;
};

// The verify column has to stay last, here and in the cases that list their own columns, because
// the test reads the findings from the last column.
QVector<JsonRes> nameCodeRevision(TreeKind kind)
{
    return {limited("name", "Name", 8), column("code", "Code"), column("revision", "Rev"),
            column(verifyColumnOf(kind), "Verify")};
}

// The expected text is compared to the letter, spelling included. Findings follow the column order
// and the server check comes last: in EveryPartInItsOrder the name has 16 characters against a
// limit of 8, the code is filled and stays silent, the revision is empty and the record is not on
// the server, which gives three parts. In the last case the message is far longer than the limit
// of 5 on its own column, and that adds no second finding.
const std::vector<VerifyCase> kVerifyCases = {
    {"SoundMaterialHasNoFindings", TreeKind::Ebom, nameCodeRevision,
     [](TreeKind kind) { return identityRecord(kind, "bolt"); }, ""},
    {"LongNameOfMissingDocument", TreeKind::Docs, nameCodeRevision,
     [](TreeKind kind) { return identityRecord(kind, "a-very-long-name", false); },
     "(Name:length out off Range);(Document not Exit in Cloud!);"},
    {"EveryPartInItsOrder", TreeKind::Ebom, nameCodeRevision,
     [](TreeKind kind) {
         BOMInfo record = identityRecord(kind, "a-very-long-name", false);
         // An empty value is reported with the same words as an absent one, which the next case
         // covers.
         setValue(record, PropKind_Mat, "revision", "");
         return record;
     },
     "(Name:length out off Range);(Rev is NULL);(Material not Exit in Cloud!);"},
    {"MissingCodePropertyIsNull", TreeKind::Docs,
     [](TreeKind kind) { return QVector<JsonRes>{column("code", "Code"), column(verifyColumnOf(kind))}; },
     [](TreeKind) {
         BOMInfo record;
         // The flag keeps the server check quiet, so the missing code is the single finding left.
         record.orFlags(PropKind_Doc, CBasePropertyEnum::FlagOnServer);
         return record;
     },
     "(Code is NULL);"},
    {"OtherLetterCaseIsNotRequired", TreeKind::Ebom,
     [](TreeKind kind) { return QVector<JsonRes>{column("Code", "Code"), column(verifyColumnOf(kind))}; },
     [](TreeKind) {
         // This record has no code either, yet a column named "Code" brings no finding: required
         // names are matched with their letter case.
         BOMInfo record;
         record.orFlags(PropKind_Mat, CBasePropertyEnum::FlagOnServer);
         return record;
     },
     ""},
    {"CodeInAnotherSetDoesNotCount", TreeKind::Docs,
     [](TreeKind kind) { return QVector<JsonRes>{column("code", "Code"), column(verifyColumnOf(kind))}; },
     [](TreeKind) {
         // Fills the material set although the tree under test shows documents. The code is there,
         // but in a set this tree does not consult, so it counts as missing.
         BOMInfo record = identityRecord(TreeKind::Ebom, "bolt");
         record.orFlags(PropKind_Doc, CBasePropertyEnum::FlagOnServer);
         return record;
     },
     "(Code is NULL);"},
    {"ShortMessageColumnDoesNotReportItself", TreeKind::Docs,
     [](TreeKind kind) { return QVector<JsonRes>{limited(verifyColumnOf(kind), "Verify", 5)}; },
     [](TreeKind kind) { return identityRecord(kind, "manual", false); }, "(Document not Exit in Cloud!);"},
};

class SaveTreeVerification : public SkinFolder, public ::testing::WithParamInterface<VerifyCase> {};

// Loads the record, reads it back and writes it once more before looking at the cell, so that a
// finding which piled up or was checked as a value would show as a longer message.
TEST_P(SaveTreeVerification, CollectsTheItemsFindings)
{
    const TreeKind kind = GetParam().kind;
    const std::unique_ptr<View_TreeWidget_Gen> view = makeTree(kind);
    const QVector<JsonRes> columns = GetParam().columns(kind);
    view->setHeaders(columns);
    BOMInfoNode root;
    root.record = GetParam().record(kind);
    view->loadTree(root);
    // A second write starts from the stored message: it must come out the same.
    BOMInfo record;
    ASSERT_TRUE(view->getRootData(record));
    ASSERT_TRUE(view->setItemDataByKey("0", record));

    EXPECT_EQ(view->topLevelItem(0)->text(columns.size() - 1), GetParam().message);
    // Read again after the write, so that the checks below see what the tree stored and not the
    // copy that was handed in.
    ASSERT_TRUE(view->getRootData(record));
    EXPECT_EQ(stored(record, identityKind(kind), verifyColumnOf(kind)), "<none>")
        << "the findings stay with the item: a record's values travel to the server";
    EXPECT_FALSE(record.hasGroup2(PropKind_Ebom | PropKind_Mat | PropKind_Doc))
        << "a finding is no change of the record";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveTreeVerification, ::testing::ValuesIn(kVerifyCases), CaseName());

// The record is not on the server, so there is something to find. With no column to show it, the
// record must still come back without a finding.
TEST_F(SaveTrees, WithoutAVerifyColumnNothingIsStored)
{
    for (const TreeKind kind : {TreeKind::Ebom, TreeKind::Docs}) {
        const std::unique_ptr<View_TreeWidget_Gen> view = makeTree(kind);
        view->setHeaders({column("name")});
        BOMInfoNode root;
        root.record = identityRecord(kind, "bolt", false);
        view->loadTree(root);
        BOMInfo record;
        ASSERT_TRUE(view->getRootData(record));
        EXPECT_EQ(stored(record, identityKind(kind), verifyColumnOf(kind)), "<none>");
    }
}

// The position comes from the item's place in the tree, the two states from separate flags: the
// material flag on the root gives "Exist|Not Exist" after translation of each column, the bill
// line flag on "1.2" the reverse, and "1.2.1" has neither.
TEST_F(SaveTrees, EbomShowsPositionAndWhatTheServerHolds)
{
    ViewEbomTreeWidget view;
    view.setHeaders({column("name"), column("Cad_Index"), column("Cad_MatExistStatus"),
                     column("Cad_NodeExistStatus")});
    BOMInfoNode root = tree(sixItems());
    root.record.orFlags(PropKind_Mat, CBasePropertyEnum::FlagOnServer);
    root.child(0)->child(1)->record.orFlags(PropKind_Ebom, CBasePropertyEnum::FlagOnServer);
    view.loadTree(root);

    // Joins the three derived columns and leaves out column 0, the name. The key must belong to an
    // existing item.
    const auto cells = [&view](const char* key) {
        const QTreeWidgetItem* item = view.findItemByKey(key);
        return QStringList{item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
    };
    EXPECT_EQ(cells("0"), "0|Exist|Not Exist");
    EXPECT_EQ(cells("1.2"), "1.2|Not Exist|Exist");
    EXPECT_EQ(cells("1.2.1"), "1.2.1|Not Exist|Not Exist");
}

TEST_F(SaveTrees, DocumentTreeShowsWhatTheServerHoldsWithoutCheckBoxes)
{
    ViewDocsTreeWidget view;
    view.setHeaders({column("name"), column("Cad_DocExistStatus")});
    BOMInfoNode root;
    root.record = identityRecord(TreeKind::Docs, "drawing");
    // A record's type carries its check state into the EBOM tree. It is set here to show that the
    // document tree does not turn it into a check box, even when setItemCheckState() is called
    // afterwards.
    root.record.setType(Qt::Checked);
    root.appendChild(BOMInfoNode())->record = identityRecord(TreeKind::Docs, "part", false);
    view.loadTree(root);
    QTreeWidgetItem* top = view.topLevelItem(0);
    EXPECT_EQ(top->text(1), "Exist");
    EXPECT_EQ(top->child(0)->text(1), "Not Exist");

    view.setItemCheckState(top, Qt::Checked);
    // Qt draws a check box as soon as the role holds a value, Qt::Unchecked included, so the role
    // has to be unset and not merely unchecked.
    EXPECT_FALSE(top->data(0, Qt::CheckStateRole).isValid()) << "no check box";
    int count = 0;
    view.countCheckedItems(nullptr, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(ViewEbomTreeWidget().selectionMode(), QAbstractItemView::ExtendedSelection);
}

struct ValueCase {
    const char* name;
    TreeKind kind;
    const char* field;
    QString shown;
    QString group1;
    QString group2;
};

// An EBOM edit lands in both groups and so counts as a change, while a document edit stops at
// group 1. "weight" has no header in this test, so neither the cell nor the record takes it.
const std::vector<ValueCase> kValueCases = {
    {"EbomEditCountsAsChange", TreeKind::Ebom, "spec", "M8", "M8", "M8"},
    {"DocumentEditStaysInGroupOne", TreeKind::Docs, "spec", "M8", "M8", "<none>"},
    {"UnshownFieldIsIgnored", TreeKind::Ebom, "weight", "", "<none>", "<none>"},
};

class SaveTreeValues : public SkinFolder, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SaveTreeValues, GoIntoTheTreesOwnSet)
{
    const TreeKind kind = GetParam().kind;
    const std::unique_ptr<View_TreeWidget_Gen> view = makeTree(kind);
    view->setHeaders({column("name"), column("spec")});
    BOMInfoNode root;
    root.record = identityRecord(kind, "bolt");
    view->loadTree(root);

    // The column passed in is built anew from the field's name, so the tree has to find its own
    // header by that name.
    view->setItemValue(view->topLevelItem(0), column(GetParam().field), CBasePropertyUnit("M8"));
    BOMInfo record;
    ASSERT_TRUE(view->getRootData(record));
    const QString name = QLatin1String(GetParam().field);
    EXPECT_EQ(view->topLevelItem(0)->text(1), GetParam().shown);
    EXPECT_EQ(stored(record, identityKind(kind), name, 1), GetParam().group1);
    EXPECT_EQ(stored(record, identityKind(kind), name, 2), GetParam().group2);
    EXPECT_EQ(stored(record, PropKind_Ebom, name), "<none>") << "the EBOM line is never written";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveTreeValues, ::testing::ValuesIn(kValueCases), CaseName());

// A chosen reference value brings sub-values under its own names, and the column's map tells which
// property each one goes to. Here "id" with the value 7 must end up in the property "unit_id".
TEST_F(SaveTrees, ReferenceValueTakesTheColumnsReturnMap)
{
    ViewEbomTreeWidget view;
    JsonRes unitField = column("unit_name");
    unitField.iControlType = 55;
    // Read each pair as property name first, then the name of the sub-value that fills it.
    unitField.extraMap = {{"unit_name", "name"}, {"unit_id", "id"}};
    view.setHeaders({column("name"), unitField});
    BOMInfoNode root;
    root.record = identityRecord(TreeKind::Ebom, "bolt");
    view.loadTree(root);

    CBasePropertyUnit chosen(QStringLiteral("Kilogram"));
    chosen.setSubValue("name", "Kilogram");
    chosen.setSubValue("id", "7");
    // This column has no map of its own, so the result must come from the map given to
    // setHeaders().
    view.setColumnValue(column("unit_name"), chosen, false);
    EXPECT_EQ(view.topLevelItem(0)->text(1), "Kilogram");
    BOMInfo record;
    ASSERT_TRUE(view.getRootData(record));
    CBasePropertyUnit unit;
    ASSERT_TRUE(record.getProperty(PropKind_Mat, "unit_id", unit));
    // The sub-value is renamed on the way: it arrives as "id" and is read back as "unit_id".
    EXPECT_EQ(unit.subValue("unit_id"), "7") << "the return map names the id's property";
}

TEST_F(SaveTrees, SelectingChangedItemsFindsOnlyEditedOnes)
{
    ViewEbomTreeWidget view;
    // The verify column is included because these items have findings; if a finding counted as an
    // edit, more than one item would be checked below.
    view.setHeaders({column("name"), column("spec"), column("Cad_MatVerify")});
    view.loadTree(tree(sixItems()));
    view.setItemValue(view.findItemByKey("1.2"), column("spec"), CBasePropertyUnit("M8"));
    // Checks are set anew from whether an item was edited. In the text below 2 is Qt::Checked and
    // 0 Qt::Unchecked, so a2 is checked while its parent a and its child a21 are not.
    view.resetCheckState();
    EXPECT_EQ(checkStatesOf(view), "root:0 a:0 a1:0 a2:2 a21:0 b:0");
}

// Two lines of the EBOM that use the same part share its drawing.
BOMInfoNode sharedDrawingTree(TreeKind kind)
{
    // Resulting keys: "0" holds asm.dwg, "1" and "3" hold part.dwg, and "2" holds other.dwg as the
    // item that must stay untouched.
    BOMInfoNode root;
    root.record = identityRecord(kind, "assembly");
    addMainFile(root.record, "asm.dwg");
    for (const char* name : {"left", "other", "right"}) {
        BOMInfo& record = root.appendChild(BOMInfoNode())->record;
        // The assignment replaces the whole record, so the file has to be added after it.
        record = identityRecord(kind, name);
        addMainFile(record, QLatin1String(name) == QLatin1String("other") ? "other.dwg" : "part.dwg");
    }
    return root;
}

// Writes through each of the two items in turn, as sharing has to work from the later item to the
// earlier one as well.
TEST_F(SaveTrees, ItemsOfOneMainFileShowTheSameMaterial)
{
    ViewEbomTreeWidget view;
    view.setHeaders({column("name"), column("spec"), column("Cad_MatVerify")});
    BOMInfoNode root = sharedDrawingTree(TreeKind::Ebom);
    root.child(0)->record.setType(Qt::Checked);
    view.loadTree(root);

    for (const char* written : {"1", "3"}) {
        BOMInfo record;
        ASSERT_TRUE(view.getItemData(written, record));
        // The text differs in each round, so the second round cannot pass on values left by the
        // first.
        setValue(record, PropKind_Mat, "spec", QStringLiteral("written through ") + written);
        ASSERT_TRUE(view.setItemDataByKey(written, record));
        // The material's cells; the line's own name stays each line's.
        EXPECT_EQ(view.findItemByKey("1")->text(1), view.findItemByKey("3")->text(1)) << written;
        EXPECT_EQ(view.findItemByKey("1")->text(2), view.findItemByKey("3")->text(2)) << written;
        EXPECT_EQ(view.findItemByKey("1")->text(1), QStringLiteral("written through ") + written);
        EXPECT_EQ(view.findItemByKey("2")->text(1), "") << "another file";
        EXPECT_EQ(view.findItemByKey("0")->text(1), "");
    }
    EXPECT_EQ(view.findItemByKey("1")->checkState(0), Qt::Checked) << "each item keeps its own check";
    EXPECT_EQ(view.findItemByKey("3")->checkState(0), Qt::Unchecked);
}

// One part used under two assemblies: its material and drawing are one, each
// use is its own bill line.
TEST_F(SaveTrees, TwinsShareTheirMaterialAndDrawingButKeepTheirOwnBillLines)
{
    ViewEbomTreeWidget view;
    view.setHeaders({column("name"), column("spec"), column("amount"), column("Cad_MatVerify")});
    BOMInfoNode root = tree(sixItems());
    // Both uses get the same name, material and file. Amount, line id and CAD_config differ, and
    // these are the values that must not cross over when the material is shared.
    const auto usePart = [](BOMInfo& record, const char* amount, const char* lineId) {
        record = identityRecord(TreeKind::Ebom, "bolt");
        addMainFile(record, "bolt.sldprt");
        setValue(record, PropKind_Ebom, "amount", amount);
        setValue(record, PropKind_Ebom, "id", lineId);
        setValue(record, PropKind_CadLocal, "CAD_config", lineId);
    };
    usePart(root.child(0)->child(0)->record, "2", "line-a1");
    usePart(root.child(1)->record, "5", "line-b");
    // Gives the twins different checks, so that a copied check state would be noticed.
    root.child(1)->record.setType(Qt::Checked);
    view.loadTree(root);

    view.setItemValue(view.findItemByKey("1.1"), column("spec"), CBasePropertyUnit("M8"));
    // Edits the cell and then writes the whole record back. The checks on the twin come after both
    // steps, so they do not tell which of the two carried the value over.
    BOMInfo edited;
    ASSERT_TRUE(view.getItemData("1.1", edited));
    ASSERT_TRUE(view.setItemDataByKey("1.1", edited));

    BOMInfo first;
    BOMInfo second;
    ASSERT_TRUE(view.getItemData("1.1", first));
    ASSERT_TRUE(view.getItemData("2", second));
    EXPECT_EQ(view.findItemByKey("2")->text(1), "M8") << "the material value shows on the twin";
    EXPECT_EQ(stored(second, PropKind_Mat, "spec"), "M8");
    EXPECT_EQ(stored(first, PropKind_Ebom, "amount"), "2");
    EXPECT_EQ(stored(second, PropKind_Ebom, "amount"), "5");
    EXPECT_EQ(view.findItemByKey("2")->text(2), "5");
    EXPECT_EQ(stored(first, PropKind_Ebom, "id"), "line-a1");
    EXPECT_EQ(stored(second, PropKind_Ebom, "id"), "line-b");
    EXPECT_EQ(stored(second, PropKind_CadLocal, "CAD_config"), "line-b");
    EXPECT_EQ(view.findItemByKey("1.1")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(view.findItemByKey("2")->checkState(0), Qt::Checked);

    // Replaces the loaded checks: "1.1" goes from unchecked to checked because its material was
    // edited.
    view.resetCheckState();
    EXPECT_EQ(checkStatesOf(view), "root:0 a:0 bolt:2 a2:0 a21:0 bolt:2")
        << "the edited material counts as changed in both uses, nothing merely verified does";
    BOMInfoNode readBack;
    view.getTreeData(readBack, true);
    EXPECT_EQ(stored(readBack.child(1)->record, PropKind_Mat, "Cad_MatVerify"), "<none>");
}

// Carries a "spec" in both the document and the material set, so the kind given to updateDocItem()
// decides which of them reaches the tree.
BOMInfo documentUpdate(const QString& url)
{
    BOMInfo update;
    addMainFile(update, url);
    setValue(update, PropKind_Doc, "spec", "from server");
    update.orFlags(PropKind_Doc, CBasePropertyEnum::FlagOnServer);
    setValue(update, PropKind_Mat, "spec", "material");
    return update;
}

// updatedKeys lists the expected items by key, joined with commas in the order the test asks for
// them; an empty text means no item may change.
struct DocUpdateCase {
    const char* name;
    QString url;
    int kind;
    const char* updatedKeys;
};

// part.dwg is held by "1" and "3", so both are updated. With PropKind_Mat the same file matches,
// but the document value "from server" is not merged and no cell shows it.
const std::vector<DocUpdateCase> kDocUpdateCases = {
    {"SharedFileUpdatesEveryHolder", "part.dwg", PropKind_Doc, "1,3"},
    {"RootFile", "asm.dwg", PropKind_Doc, "0"},
    {"OnlyTheGivenSetIsMerged", "part.dwg", PropKind_Mat, ""},
    {"UnknownFileIsIgnored", "gone.dwg", PropKind_Doc, ""},
    {"RecordWithoutMainFileIsIgnored", "", PropKind_Doc, ""},
};

class DocumentUpdates : public SkinFolder, public ::testing::WithParamInterface<DocUpdateCase> {};

TEST_P(DocumentUpdates, ReachTheItemsOfTheFile)
{
    ViewDocsTreeWidget view;
    view.setHeaders({column("name"), column("spec")});
    view.loadTree(sharedDrawingTree(TreeKind::Docs));

    view.updateDocItem(documentUpdate(GetParam().url), GetParam().kind);
    QStringList updated;
    for (const char* key : {"0", "1", "2", "3"}) {
        if (view.findItemByKey(key)->text(1) == "from server")
            updated.append(QLatin1String(key));
    }
    EXPECT_EQ(updated.join(QLatin1Char(',')), GetParam().updatedKeys);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentUpdates, ::testing::ValuesIn(kDocUpdateCases), CaseName());

// The keys of the items that show `spec` once the server's values for `url`
// reach the tree.
QString updatedBy(ViewDocsTreeWidget& view, const QString& url, const QString& spec)
{
    BOMInfo update = documentUpdate(url);
    // Replaces the default text, and each call in a test needs a new one: cells keep what earlier
    // calls wrote, and a repeated text would count those items again.
    setValue(update, PropKind_Doc, "spec", spec);
    view.updateDocItem(update, PropKind_Doc);
    QStringList updated;
    // Visits parents before children and siblings from top to bottom, so the keys come out in tree
    // order.
    for (QTreeWidgetItemIterator it(&view); *it; ++it) {
        if ((*it)->text(1) == spec)
            updated.append(View_TreeWidget_Gen::itemKey(*it));
    }
    return updated.join(QLatin1Char(','));
}

// The link from a file to its items must follow removal, a changed file, an item added from
// outside and a reload. The steps build on each other, and keys shift with them.
TEST_F(SaveTrees, ItemsOfAFileAreFoundAsTheTreeChanges)
{
    ViewDocsTreeWidget view;
    view.setHeaders({column("name"), column("spec")});
    view.loadTree(sharedDrawingTree(TreeKind::Docs));

    // Deleting a QTreeWidgetItem takes it out of its tree. The later siblings move up, so the
    // other holder of part.dwg, loaded as "3", is now "2".
    delete view.findItemByKey("1");
    EXPECT_EQ(updatedBy(view, "part.dwg", "after a removal"), "2");

    BOMInfo moved = identityRecord(TreeKind::Docs, "right");
    addMainFile(moved, "moved.dwg");
    // Gives the item another main file. The old url must stop finding it and the new one must
    // start to.
    ASSERT_TRUE(view.setItemDataByKey("2", moved));
    EXPECT_EQ(updatedBy(view, "part.dwg", "after a move"), "");
    EXPECT_EQ(updatedBy(view, "moved.dwg", "at its new file"), "2");

    BOMInfo brought = identityRecord(TreeKind::Docs, "brought");
    addMainFile(brought, "part.dwg");
    auto* item = new QTreeWidgetItem;
    // The record is placed on a plain item before the item joins the tree, bypassing the widget's
    // own methods; the tree has to pick up the file from this role. It becomes the third child,
    // key "3".
    item->setData(0, Qt::UserRole, QVariant::fromValue(brought));
    view.topLevelItem(0)->addChild(item);
    EXPECT_EQ(updatedBy(view, "part.dwg", "an item that came with its record"), "3");

    // After a clear no link to a deleted item may remain. The reloaded tree has its first keys
    // again, hence "1,3".
    view.clear();
    view.loadTree(sharedDrawingTree(TreeKind::Docs));
    EXPECT_EQ(updatedBy(view, "part.dwg", "after a reload"), "1,3");
}

} // namespace
} // namespace widgets_tests
