// The save wizard around its two steps: the tree handed from one step to
// the other, the title bar, and the document step against plmsim.
#include "editing/ViewDocumentEdit.h"
#include "foundation/CDocPropertyEnum.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "widgets/CMyAdaptiveWidget.h"
#include "widgets/ViewDocsTreeWidget.h"
#include "workflows/DlgSaveToCloud.h"
#include "workflows/ViewSaveDocSubmit.h"
#include "workflows/ViewSaveTitleBar.h"

#include "Gallery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

#include "SaveWizardTest.h"

namespace workflows_tests {
namespace {

using editing_tests::EditingServerTest;
using editing_tests::kLimit;
using kelto::testing::operator<<;

const QString kDocsDetailPath = QStringLiteral("/gds-be/inter/getDocsDetail");
const QString kRelationPath = QStringLiteral("/psdm-be/inter/relateM2D");

// --- the document tree built from the EBOM tree -------------------------

struct NodeShape {
    QString name;
    bool drawn;         // the CAD mark on its material
    QString mainFile;   // the main file's full name; "-" for no main file
    std::vector<NodeShape> children;
};

// Fills the node depth first. The node must be fresh, since children are appended to whatever it
// already has; appendChild hands back the new child, which the recursion then fills.
void fill(const NodeShape& shape, BOMInfoNode& node)
{
    node.record.setProperty(PropKind_Mat, QStringLiteral("name"), CBasePropertyUnit(shape.name));
    if (shape.drawn)
        node.record.orFlags(PropKind_Mat, CBasePropertyEnum::FlagFromCad);
    // "-" adds no file at all, while an empty mainFile adds a file whose fileFullName is empty.
    // NoMainFileDropsTheSubtree and AnEmptyFullNameDropsTheSubtree rest on that difference.
    if (shape.mainFile != QLatin1String("-"))
        documentOf(node.record).addFile({{"fileType", "2"}, {"url", "/d/" + shape.name}, {"fileFullName", shape.mainFile}});
    for (const NodeShape& child : shape.children)
        fill(child, *node.appendChild(BOMInfoNode()));
}

// Writes the tree as one line so that a failed comparison shows the whole structure: a leaf is its
// bare name, a parent adds its children in order within parentheses. A root with a and b, where a
// holds a1, reads "root(a(a1),b)".
QString shapeOf(const BOMInfoNode& node)
{
    QString text = node.record.enumOf(PropKind_Mat)->group(1).value("name").getValue();
    QStringList children;
    for (const BOMInfoNode* child : node.children())
        children << shapeOf(*child);
    return children.isEmpty() ? text : text + "(" + children.join(",") + ")";
}

struct DocTreeCase {
    std::string name;
    NodeShape ebom;
    QString shape;
};

class DocTreeTest : public ::testing::TestWithParam<DocTreeCase> {};

// The rule holds for items below the root. The root itself comes through even when it is not drawn
// and has no main file, as DrawnChildrenWithFilesAreKept shows with a root of false and "-".
TEST_P(DocTreeTest, KeepsTheDrawingsOwnItemsWithANamedMainFile)
{
    BOMInfoNode ebom;
    fill(GetParam().ebom, ebom);
    BOMInfoNode documents;
    DlgSaveToCloud::buildDocTree(ebom, documents);
    EXPECT_EQ(shapeOf(documents), GetParam().shape);
}

// In the first case a has a main file but no CAD mark, so it goes. In the third, a1 would qualify
// by itself, yet it goes with its parent a, which lacks a main file; it is not moved up to the
// root, and the result is "root(b)".
INSTANTIATE_TEST_SUITE_P(
    Cases, DocTreeTest,
    ::testing::Values(
        DocTreeCase{"NoDrawnChildrenGiveTheRootOnly", {"root", true, "r.dwg", {{"a", false, "a.dwg", {}}}}, "root"},
        DocTreeCase{"DrawnChildrenWithFilesAreKept",
                    {"root", false, "-", {{"a", true, "a.dwg", {{"a1", true, "a1.dwg", {}}}}, {"b", true, "b.dwg", {}}}},
                    "root(a(a1),b)"},
        DocTreeCase{"NoMainFileDropsTheSubtree",
                    {"root", true, "r.dwg", {{"a", true, "-", {{"a1", true, "a1.dwg", {}}}}, {"b", true, "b.dwg", {}}}},
                    "root(b)"},
        DocTreeCase{"AnEmptyFullNameDropsTheSubtree",
                    {"root", true, "r.dwg", {{"a", true, "", {{"a1", true, "a1.dwg", {}}}}}}, "root"}),
    kelto::testing::CaseName());

// --- the title bar --------------------------------------------------------

struct StepCase {
    std::string name;
    int step;
    bool documentCurrent;
};

class TitleBarStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(TitleBarStepTest, MarksOneStepAsCurrent)
{
    ViewSaveTitleBar bar;
    bar.setStep(1);
    // Step 1 was set first so that the mark has to move for the other values; from a new bar,
    // which starts on the EBOM step, a setStep that did nothing would pass for step 0.
    bar.setStep(GetParam().step);
    EXPECT_EQ(bar.findChild<QPushButton*>("pushButton_Doc")->property("current").toBool(), GetParam().documentCurrent);
    EXPECT_EQ(bar.findChild<QPushButton*>("pushButton_Ebom")->property("current").toBool(), !GetParam().documentCurrent);
}

// Of the values tried, 1 alone marks the document button. The out-of-range 2 and -1 fall to the
// EBOM button, so one of the two stays marked.
INSTANTIATE_TEST_SUITE_P(Steps, TitleBarStepTest,
                         ::testing::Values(StepCase{"Ebom", 0, false}, StepCase{"Document", 1, true},
                                           StepCase{"Two", 2, false}, StepCase{"Negative", -1, false}),
                         kelto::testing::CaseName());

TEST(TitleBar, StartsOnTheEbomStepAndHidesAnEmptySubtitle)
{
    ViewSaveTitleBar bar;
    EXPECT_TRUE(bar.findChild<QPushButton*>("pushButton_Ebom")->property("current").toBool());
    auto* subtitle = bar.findChild<QLabel*>("sublabel");
    bar.setSubTitle(QString());
    // The bar is not shown here, so isVisible() would be false either way. isHidden() tells
    // whether the label itself was hidden, which is what setSubTitle decides.
    EXPECT_TRUE(subtitle->isHidden());
    bar.setSubTitle(QStringLiteral("Kelto Engineering"));
    EXPECT_FALSE(subtitle->isHidden());
    EXPECT_EQ(subtitle->text(), QStringLiteral("Kelto Engineering"));
}

// --- the file table -------------------------------------------------------

struct FileRowCase {
    // One file as it is stored on the document, and the row of text it must give in the table.
    std::string name;
    DocFileMap file;
    QStringList cells;  // "Index" to "Path"; "<none>" for no cell
};

class FileTableTest : public ::testing::TestWithParam<FileRowCase> {};

TEST_P(FileTableTest, ShowsTheCurrentNodesFiles)
{
    ViewSaveDocSubmit page;
    BOMInfo record;
    // A complete file goes in first so that the file under test lands in row 1. This also shows
    // that the index column counts from 0: the second file reads "1".
    documentOf(record).addFile({{"name", "first"}, {"format", "dwg"}, {"url", "/first.dwg"}});
    documentOf(record).addFile(GetParam().file);
    page.slot_ChurentItemChange(record);

    auto* table = page.findChild<QTableWidget*>("tableWidget_FileTable");
    ASSERT_EQ(table->rowCount(), 2);
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << (table->item(1, column) ? table->item(1, column)->text() : QStringLiteral("<none>"));
    EXPECT_EQ(cells, GetParam().cells);
    EXPECT_FALSE(table->item(1, 1)->flags() & Qt::ItemIsEditable);
}

// Missing values do not all look alike: a file without a name or format shows the text "NULL",
// while one without a url gets no item in the path column. The local mark is read regardless of
// case, and a file without that key counts as "Cloud".
INSTANTIATE_TEST_SUITE_P(
    Files, FileTableTest,
    ::testing::Values(
        FileRowCase{"LocalInAnyCase", {{"IsLocalFile", "TRUE"}, {"name", "n"}, {"format", "pdf"}, {"url", "/n.pdf"}},
                    {"1", "Local", "n", "pdf", "/n.pdf"}},
        FileRowCase{"WithoutTheKeyOnTheServer", {{"name", "n"}, {"format", "pdf"}, {"url", "u"}},
                    {"1", "Cloud", "n", "pdf", "u"}},
        FileRowCase{"NoUrlNoPathCell", {{"IsLocalFile", "false"}, {"name", "n"}, {"format", "pdf"}},
                    {"1", "Cloud", "n", "pdf", "<none>"}},
        FileRowCase{"NoNameOrFormat", {{"url", "u"}}, {"1", "Cloud", "NULL", "NULL", "u"}}),
    kelto::testing::CaseName());

} // namespace

// Walks forward, back and forward again. After each turn the write-back tree in CadDataStore is
// read, as that is where the step being left puts its tree.
TEST_F(SaveWizardTest, NavigationHandsEachStepsTreeOverAndQueriesTheDocumentsOnce)
{
    openWizard();
    EXPECT_EQ(currentPage(), 0);

    click(*m_wizard, "pushButton_next");
    EXPECT_EQ(currentPage(), 1);
    // The click returns with the query already finished, so no further wait is needed before the
    // document step is read.
    EXPECT_TRUE(docStep().docQueryDone);
    EXPECT_TRUE(m_wizard->findChild<QPushButton*>("pushButton_Doc")->property("current").toBool());
    BOMInfoNode handedOver;
    CadDataStore::instance()->getEbomWriteBack(handedOver);
    EXPECT_EQ(handedOver.childCount(), 1) << "the spacer has no drawing of its own";
    EXPECT_EQ(docTree().topLevelItem(0)->childCount(), 1);
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    EXPECT_TRUE(gallery.shoot(*m_wizard, QStringLiteral("save_wizard_document_step")));

    click(*m_wizard, "pushButton_back");
    EXPECT_EQ(currentPage(), 0);
    EXPECT_TRUE(m_wizard->findChild<QPushButton*>("pushButton_Ebom")->property("current").toBool());
    // Reuses the node filled after the first turn. The code DWG-2001 is a document value, so
    // finding it here shows that the tree now comes from the document step.
    CadDataStore::instance()->getEbomWriteBack(handedOver);
    EXPECT_EQ(documentValue(handedOver.record, "code"), QStringLiteral("DWG-2001")) << "the document step's tree";
    // The second visit must reuse the first answer. Were the query repeated, two requests would be
    // counted instead of one.
    click(*m_wizard, "pushButton_next");
    EXPECT_EQ(requestsTo(kDocsDetailPath).size(), 1) << "the documents are asked for once";

    // Queued before the click, because the notice has to be answered while the click is still
    // being handled.
    m_answers->push(closeNotice());
    click(docStep(), "pushButton_submit");
    EXPECT_EQ(currentPage(), 0) << "Submit turns back to the EBOM step first";
    EXPECT_TRUE(m_wizard->isVisible());
}

// name is the label of the test case, while name_ is the document name expected on the root item;
// files is the number of files expected on it.
struct DocDetailCase {
    std::string name;
    QString reply;  // empty: plmsim's own answer
    bool onServer;
    QString name_;
    int files;
};

class DocDetailTest : public SaveWizardTest, public ::testing::WithParamInterface<DocDetailCase> {};

TEST_P(DocDetailTest, MarksWhatTheServerHolds)
{
    // The reply has to be in place before Next is clicked, since that click sends the detail
    // request and waits for its outcome.
    if (!GetParam().reply.isEmpty())
        replyNext(kDocsDetailPath, 200, GetParam().reply);
    openWizard();
    click(*m_wizard, "pushButton_next");

    const BOMInfo root = docItem("0");
    EXPECT_EQ(root.enumFlagBit1(PropKind_Doc), GetParam().onServer);
    EXPECT_EQ(documentValue(root, "name"), GetParam().name_) << "a drawn value stays";
    EXPECT_EQ(documentValue(root, "code"), QStringLiteral("DWG-2001"));
    // The drawing brings one file of its own. In the Found case the server's file joins it rather
    // than replacing it, which makes 2.
    EXPECT_EQ(root.document().getFiles().size(), GetParam().files);
}

// A detail reply for the drawing's own code DWG-2001, but with another name. With equal names the
// test could not tell whether the drawn "Gearbox assembly" or the server's "From server" had won.
const QString kFoundDocument = compact(QJsonObject{
    {"code", 200},
    {"data", QJsonArray{QJsonObject{
                 {"state", "success"}, {"id", "d-2001"}, {"code", "DWG-2001"}, {"revision", "B"}, {"name", "From server"},
                 {"version", "3"},
                 {"docFileList", QJsonArray{QJsonObject{{"name", "DWG-2001"}, {"format", "dwg"}, {"fileType", "2"},
                                                        {"url", "https://files.example/DWG-2001.dwg"}}}},
                 {"shadow", QJsonArray{}}}}}});

INSTANTIATE_TEST_SUITE_P(
    Documents, DocDetailTest,
    ::testing::Values(DocDetailCase{"NotOnTheServer", "", false, "Gearbox assembly", 1},
                      DocDetailCase{"Found", kFoundDocument, true, "Gearbox assembly", 2}),
    kelto::testing::CaseName());

// With no document fields set there is nothing to ask for: the step counts its query as done
// without a request, and Next still turns the page.
TEST_F(SaveWizardTest, WithoutDocumentFieldsTheWizardDoesNotWait)
{
    SessionStore::instance()->setDocSubmitFields({});
    openWizard();
    click(*m_wizard, "pushButton_next");

    EXPECT_TRUE(docStep().docQueryDone);
    EXPECT_EQ(currentPage(), 1);
    EXPECT_TRUE(requestsTo(kDocsDetailPath).isEmpty());
}

TEST_F(SaveWizardTest, ClosingWhileTheDocumentsAreAskedForDoesNothing)
{
    // The delay applies to one request and holds its reply for 1.5 seconds, which leaves time for
    // both closing clicks while the wizard is waiting.
    const QJsonObject delay{{"path", kDocsDetailPath}, {"delayMs", 1500}, {"times", 1}};
    ASSERT_TRUE(m_server.setFault(compact(delay).toStdString()));
    openWizard();
    bool openAfterClose = false;
    // Runs from inside the Next click below, whose wait keeps handling events. The timer must
    // therefore be set up before that click. If it did not fire in time, openAfterClose would stay
    // false and the test would fail.
    QTimer::singleShot(0, m_wizard.data(), [&] {
        // Waits until the server has seen the request, so that the clicks fall within the wait and
        // not before it. A failed ASSERT leaves just this lambda; the flag then stays false and
        // fails the test outside.
        ASSERT_TRUE(kelto::testing::waitUntil([&] { return requestsTo(kDocsDetailPath).size() == 1; }, kLimit));
        click(*m_wizard, "pushButton_close");
        click(docStep(), "pushButton_cancel");
        openAfterClose = m_wizard && m_wizard->isVisible();
    });

    click(*m_wizard, "pushButton_next");

    EXPECT_TRUE(openAfterClose);
    // m_wizard is a QPointer and turns null if the dialog was deleted, so this stops the test
    // before the lines below use it.
    ASSERT_TRUE(m_wizard);
    EXPECT_TRUE(docStep().docQueryDone);
    click(*m_wizard, "pushButton_close");
    EXPECT_FALSE(m_wizard->isVisible()) << "closed once it waits no more";
}

// buttons are the functions granted to the user. message is the refusal expected for them.
struct DocPermissionCase {
    std::string name;
    QString reply;  // the detail reply; empty: plmsim's own
    QStringList buttons;
    QString message;  // empty: the editor opens
};

class DocEditPermissionTest : public SaveWizardTest, public ::testing::WithParamInterface<DocPermissionCase> {};

// The right that counts depends on the detail reply: a document found on the server needs
// IMP_GDS_DOC_edit, a new one IMP_GDS_DOC_add. Both the grant and the reply must be set before the
// wizard runs its query.
TEST_P(DocEditPermissionTest, EditAsksForTheRightFunction)
{
    grantFunctions(QStringLiteral("imp_gds_doc"), GetParam().buttons);
    if (!GetParam().reply.isEmpty())
        replyNext(kDocsDetailPath, 200, GetParam().reply);
    openWizard();
    click(*m_wizard, "pushButton_next");
    // This one answer meets whichever dialog comes up, the editor or the refusal; the check at the
    // end tells them apart.
    m_answers->push(closeNotice());

    editDocument("0");

    expectEditorOrRefusal(QStringLiteral("DlgDocumentEdit"), GetParam().message);
}

// The first two cases grant the other right than the one needed, so they also show that neither
// right stands in for the other. The messages are compared as written, with the two spaces after
// "add".
INSTANTIATE_TEST_SUITE_P(
    Permissions, DocEditPermissionTest,
    ::testing::Values(
        DocPermissionCase{"OnServerNeedsEdit", kFoundDocument, {"IMP_GDS_DOC_add"}, "No Document edit Permission,Please check!"},
        DocPermissionCase{"NewNeedsAdd", "", {"IMP_GDS_DOC_edit"}, "No Document add  Permission,Please check!"},
        DocPermissionCase{"OnServerWithEdit", kFoundDocument, {"IMP_GDS_DOC_edit"}, ""},
        DocPermissionCase{"NewWithAdd", "", {"IMP_GDS_DOC_add"}, ""}),
    kelto::testing::CaseName());

namespace {

// Answers the document editor of a new document: waits for its first show,
// gives it a class and presses OK.
ScriptedAnswerer::Answer saveNewDocument()
{
    return [](QDialog& dialog) {
        // Set up before the dialog is shown, so that no finish can be missed, however early it
        // comes.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        auto* view = dialog.findChild<ViewDocumentEdit*>();
        // Loaded fields alone are not enough: while the overlay still runs, a request is under
        // way, so both conditions must hold before the form is filled.
        if (!view || !kelto::testing::waitUntil([&] { return view->isLoaded() && !EditingServerTest::overlayRunning(); },
                                                kLimit)) {
            ADD_FAILURE() << "the document editor did not load";
            return int(QDialog::Rejected);
        }
        // The value shows the class name and carries its id beside it. The aliases tie the form's
        // field names to these parts: doc_classfiy_id reads "id", here dc-120, and
        // doc_classfiy_id_name reads "name".
        CBasePropertyUnit picked(QStringLiteral("Assembly drawings"));
        picked.setSubValue(QStringLiteral("id"), QStringLiteral("dc-120"));
        picked.setSubValue(QStringLiteral("name"), QStringLiteral("Assembly drawings"));
        picked.setAliases({{QStringLiteral("doc_classfiy_id"), QStringLiteral("id")},
                           {QStringLiteral("doc_classfiy_id_name"), QStringLiteral("name")}});
        EditingServerTest::fieldOf(*view, QStringLiteral("doc_classfiy_id_name"))->setData(picked, true);
        EditingServerTest::click(dialog, "pushButton_ok");
        // The click on OK may return before the save is through. Returning the result earlier
        // would hand back a dialog that has not finished.
        EXPECT_TRUE(kelto::testing::waitUntil([&] { return finished.count() > 0; }, kLimit));
        return dialog.result();
    };
}

} // namespace

// Follows one edit through its effects in turn: the document stored on the server, the tree item
// updated, the material related to it, and the record handed on and written back.
TEST_F(SaveWizardTest, AnAcceptedDocumentEditIsRelatedHandedOnAndWrittenBack)
{
    openWizard();
    click(*m_wizard, "pushButton_next");
    // Counted before the edit and compared as a difference, so the test does not depend on how
    // many documents plmsim starts with.
    const int documentsBefore = storedCount("documents");
    m_answers->push(saveNewDocument());

    editDocument("0");

    ASSERT_TRUE(settled());
    EXPECT_EQ(storedCount("documents"), documentsBefore + 1);
    const BOMInfo root = docItem("0");
    const QString documentId = documentValue(root, "id");
    EXPECT_FALSE(documentId.isEmpty());
    EXPECT_TRUE(root.enumFlagBit1(PropKind_Doc));
    EXPECT_FALSE(root.document().flag()) << "saved by the editor: the wizard's submission leaves it out";
    // The overlay is shared, so a late reply of the closed editor may end it
    // before the relation's own reply: wait for the relation itself.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return !bodies(kRelationPath).isEmpty(); }, kLimit));
    const QVector<QJsonObject> relations = bodies(kRelationPath);
    ASSERT_EQ(relations.size(), 1);
    // The relation sends a list of pairs under "data"; the first joins the material m-2001 to the
    // id the server has just given the document.
    const QJsonObject pair = relations.at(0).value("data").toArray().at(0).toObject();
    EXPECT_EQ(pair.value("devPart").toObject().value("id").toString(), QStringLiteral("m-2001"));
    EXPECT_EQ(pair.value("doc").toObject().value("id").toString(), documentId);
    BOMInfo handedOn;
    CadDataStore::instance()->getDocWriteBack(handedOn);
    EXPECT_EQ(documentValue(handedOn, "id"), documentId);
    EXPECT_EQ(writeBackCodes(), QList<int>{PipeCmd_WriteDocument});
}

// The relation is sent after the editor has saved, so its failure cannot undo the document: the
// item keeps its server mark and the write-back still goes out.
TEST_F(SaveWizardTest, ARefusedRelationIsReportedAndTheEditStays)
{
    openWizard();
    click(*m_wizard, "pushButton_next");
    // Both the HTTP status and "code" are 200 here; the failedCount of 1 is what makes the reply a
    // refusal.
    replyNext(kRelationPath, 200,
              compact(QJsonObject{{"code", 200}, {"data", QJsonObject{{"success", QJsonObject{{"failedCount", 1}}}}}}));
    // The answers are used in order: the first serves the editor, the second the failure notice.
    // The notice is therefore records().at(1).
    m_answers->push(saveNewDocument());
    m_answers->push(closeNotice());

    editDocument("0");

    ASSERT_TRUE(settled());
    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_TRUE(m_answers->records().at(1).texts.contains(QStringLiteral("Mat and Doc RelationShip Bulid Fail!  ")));
    EXPECT_TRUE(docItem("0").enumFlagBit1(PropKind_Doc));
    EXPECT_EQ(writeBackCodes(), QList<int>{PipeCmd_WriteDocument});
}

} // namespace workflows_tests
