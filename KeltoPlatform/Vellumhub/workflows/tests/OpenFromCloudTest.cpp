// The open dialog and its two server browser views against plmsim: the class
// tree the job delivers, pages of a class, searches by conditions, paging in
// either mode, polled jobs, failures, the tabs' permissions and "Download".
#include "workflows/DlgOpenFromCloud.h"
#include "workflows/ViewEditDocPage.h"
#include "workflows/ViewEditMatPage.h"
#include "workflows/ViewOpenDocFromCloud.h"
#include "workflows/ViewOpenMatFromCloud.h"

#include "foundation/SessionStore.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "widgets/View_TableView_SearchList.h"
#include "widgets/View_TreeView_SearchList.h"

#include "EditingServerTest.h"
#include "Gallery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace workflows_tests {
namespace {

using editing_tests::EditingServerTest;
using kelto::testing::CaseName;
using kelto::testing::operator<<;
using Conditions = QMap<QString, CBasePropertyUnit>;
using PageMap = QMap<QString, QString>;

// Both services end their page path in getPageMatsByClassify, so only the prefix tells them apart.
// The tests count requests by full path for that reason.
constexpr char kMatTree[] = "/psdm-be/inter/loadMatClassifyTree";
constexpr char kMatPage[] = "/psdm-be/inter/getPageMatsByClassify";
constexpr char kMatSearch[] = "/psdm-be/inter/queryPageMatsByConds";
constexpr char kMatPoll[] = "/psdm-be/inter/poll";
constexpr char kDocTree[] = "/gds-be/inter/loadDocClassifyTree";
constexpr char kDocPage[] = "/gds-be/inter/getPageMatsByClassify";
constexpr char kDocSearch[] = "/gds-be/inter/queryPageDocsByConds";

// The two sub-values make a condition count. A default CBasePropertyUnit has neither and is left
// out of the search body, as the paging test shows with "name".
CBasePropertyUnit condition(const QString& word, const QString& value)
{
    CBasePropertyUnit unit;
    unit.setSubValue(QStringLiteral("Condition"), word);
    unit.setSubValue(QStringLiteral("Value"), value);
    return unit;
}

// A body as the server received it, without its random session id.
QString withoutSession(QJsonObject body)
{
    // The body is a copy, so the recorded request keeps its session id. QJsonObject writes its
    // keys in sorted order, so the expected strings below must list their keys alphabetically at
    // every level.
    body.remove(QStringLiteral("sessionId"));
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

class OpenFromCloudTest : public EditingServerTest {
protected:
    void SetUp() override
    {
        // The base comes first because loadTenantConfiguration needs the environment it sets up.
        // Views and dialogs opened by a test then find the permissions already loaded.
        EditingServerTest::SetUp();
        loadTenantConfiguration();
    }

    void TearDown() override
    {
        // Destroys the view while the base fixture is still up. Left to the destructor, it would
        // outlive the base TearDown.
        m_view.reset();
        EditingServerTest::TearDown();
    }

    // A view of `Kind` shown and initialised, its tree loaded.
    template <typename Kind>
    ViewOpenFromCloud& openView()
    {
        // The view has no parent, so m_view is its sole owner. The returned reference holds until
        // the next openView or TearDown.
        m_view = std::make_unique<Kind>(nullptr);
        m_view->show();
        m_view->initView();
        return *m_view;
    }

    // findChild returns the first match below owner. The dialog holds one such pair of widgets per
    // tab, so dialog tests must pass tab(0) or tab(1) here, not the dialog itself.
    QTreeView& tree(QWidget& owner) { return *owner.findChild<View_TreeView_SearchList*>()->findChild<QTreeView*>(); }
    QTableWidget& table(QWidget& owner) { return *owner.findChild<View_TableView_SearchList*>()->findChild<QTableWidget*>(); }
    View_TableView_SearchList& results(QWidget& owner) { return *owner.findChild<View_TableView_SearchList*>(); }

    // Clicks the tree row showing `caption` (the root row included).
    void clickClass(QWidget& owner, const QString& caption)
    {
        QTreeView& view = tree(owner);
        // The search starts at the first top-level row and descends from there, stopping at the
        // first hit. The caption must match in full, so "Shaft" would not find "Shafts".
        const QModelIndexList found = view.model()->match(view.model()->index(0, 0), Qt::DisplayRole, caption, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        // ASSERT leaves only this helper, not the test that called it. After a caption that isn't
        // found, the test runs on without a click.
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        clickRow(view, found.first());
    }

    // The codes the table shows, row by row.
    QStringList shownCodes(QWidget& owner)
    {
        QTableWidget& cells = table(owner);
        // The column is found by the cItemName kept in the header's user role, so a changed
        // caption or column order does no harm. Without a "code" column the value stays -1, the
        // row loop never starts and the list comes back empty.
        int codeColumn = -1;
        for (int column = 0; column < cells.columnCount(); ++column) {
            const QTableWidgetItem* header = cells.horizontalHeaderItem(column);
            if (header && header->data(Qt::UserRole).value<JsonRes>().cItemName == QLatin1String("code"))
                codeColumn = column;
        }
        QStringList codes;
        // A row without an item adds an empty string, so the list still has one entry per table
        // row.
        for (int row = 0; codeColumn >= 0 && row < cells.rowCount(); ++row)
            codes << (cells.item(row, codeColumn) ? cells.item(row, codeColumn)->text() : QString());
        return codes;
    }

    void clickResultRow(QWidget& owner, int row)
    {
        QTableWidget& cells = table(owner);
        // Clicks the second column, as the first column holds no record field: its first row reads
        // "0" in the class search test.
        clickRow(cells, cells.model()->index(row, 1));
    }

    // Keeps the order of bodies(), so comparing with a one-element list also proves that the
    // request went out exactly once.
    QStringList sentBodies(const char* path)
    {
        QStringList sent;
        for (const QJsonObject& body : bodies(QLatin1String(path)))
            sent << withoutSession(body);
        return sent;
    }

    // Grants exactly the services listed, as the tenant choice loads them.
    void grantOnly(const QStringList& services)
    {
        // A service that isn't listed is absent from the reply rather than present with "authed"
        // false. Every listed service gets the same button permission, whichever kind it belongs
        // to.
        QJsonObject granted;
        for (const QString& service : services)
            granted.insert(service, QJsonObject{{"authed", true}, {"permissionButtons", QJsonArray{"IMP_GDS_DOC_download"}}});
        const QJsonObject reply{{"code", 200}, {"message", "success"}, {"data", QJsonArray{granted}}};
        // The reply has to be queued before the reload below, which asks for it. That reload
        // replaces what SetUp loaded, so call grantOnly before opening a dialog.
        replyNext(QStringLiteral("/base-be/inter/checkAuthedServiceCodes"), 200,
                  QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        loadTenantConfiguration();
    }

    // Stays null in the dialog tests, which never call openView; the reset in TearDown then does
    // nothing.
    std::unique_ptr<ViewOpenFromCloud> m_view;
};

// One class click and one search follow the tree load, so each of the three paths should have
// received a single body.
TEST_F(OpenFromCloudTest, TheThreeRequestsSendTheirBodiesToTheMaterialServiceAndPollThere)
{
    ViewOpenFromCloud& view = openView<ViewOpenMatFromCloud>();
    clickClass(view, QStringLiteral("Housings"));
    emit results(view).sig_SearchCondition({{"code", condition("leftlike", "P-")}});

    EXPECT_EQ(sentBodies(kMatTree), QStringList{R"({"expireTime":120000,"isSyn":false,"loadLevel":"-1",)"
                                                 R"("parentClsId":"root","parentClsPath":""})"});
    EXPECT_EQ(sentBodies(kMatPage),
              QStringList{R"({"classifyTopId":"mc-120","classifyTopPath":"/mc-100/mc-120","curPageNum":1,)"
                          R"("expireTime":120000,"isSyn":false,"pageRecordNum":50,"sortMeta":[{"field":"name",)"
                          R"("order":"asc"},{"field":"code","order":"desc"}]})"});
    // The search carries the path of the class clicked before it, here Housings, and starts at
    // page 1 with 50 rows. Unlike the class page it sends no sort order.
    EXPECT_EQ(sentBodies(kMatSearch),
              QStringList{R"({"baseReqDto":{"condition":{"commonVOs":[{"compareLogic":"leftlike","itemName":"code",)"
                          R"("value1":"P-"}]},"page":{"pageIndex":1,"pageSize":50},"path":"/mc-100/mc-120"},)"
                          R"("expireTime":120000,"isSyn":false})"});
    // Each session id must begin with the last segment of its path: for
    // "/psdm-be/inter/loadMatClassifyTree" that is "loadMatClassifyTree". value(0) yields an empty
    // object when nothing was sent, so the check fails instead of reading past the end.
    for (const char* path : {kMatTree, kMatPage, kMatSearch}) {
        const QString session = bodies(QLatin1String(path)).value(0).value("sessionId").toString();
        EXPECT_TRUE(session.startsWith(QString::fromLatin1(path).section('/', -1))) << session.toStdString();
    }
    // P-1001 also begins with "P-" but is listed under Shafts, so its absence shows that the
    // search stayed within Housings.
    EXPECT_EQ(shownCodes(view), (QStringList{"P-1002", "P-1003"}));
    EXPECT_EQ(view.recordKind(), PropKind_Mat);
}

// Same flow as for materials, but on the document service's paths, and the clicked row must yield
// a record that carries a document code and revision.
TEST_F(OpenFromCloudTest, TheDocumentPageAsksTheDocumentServiceForDocuments)
{
    ViewOpenFromCloud& view = openView<ViewOpenDocFromCloud>();
    clickClass(view, QStringLiteral("Drawings"));
    EXPECT_EQ(shownCodes(view), (QStringList{"DWG-3002", "DWG-3001"})) << "a class lists its subclasses' records";
    emit results(view).sig_SearchCondition({{"code", condition("eq", "DWG-3002")}});
    EXPECT_EQ(shownCodes(view), QStringList{"DWG-3002"});
    for (const char* path : {kDocTree, kDocPage, kDocSearch})
        EXPECT_EQ(bodies(QLatin1String(path)).size(), 1) << path;
    EXPECT_EQ(tree(view).model()->index(0, 0).data().toString(), QStringLiteral("Doc ClassTree"));
    BOMInfo record;
    // getCurrentInfo reports the clicked row, so the click has to come first. One row is left
    // after the search, hence row 0.
    clickResultRow(view, 0);
    ASSERT_TRUE(view.getCurrentInfo(record));
    EXPECT_TRUE(record.hasDocCodeRevision());
}

// Paging in each mode, as the pager reports it.
TEST_F(OpenFromCloudTest, PagingRepeatsTheQueryOfTheCurrentMode)
{
    ViewOpenFromCloud& view = openView<ViewOpenMatFromCloud>();
    View_TableView_SearchList& list = results(view);
    // The pager reports its numbers as strings, while the request bodies carry them as integers.
    PageMap second{{"curPageNum", "2"}, {"pageRecordNum", "1"}};

    // No search has run yet, so paging uses the class query, even though its class id and path are
    // still empty.
    emit list.sig_PageInfoChanged(second);
    ASSERT_EQ(bodies(kMatPage).size(), 1);
    EXPECT_EQ(bodies(kMatPage)[0]["classifyTopId"].toString(), QString()) << "no class clicked yet";
    EXPECT_EQ(bodies(kMatPage)[0]["classifyTopPath"].toString(), QString());
    EXPECT_EQ(bodies(kMatPage)[0]["curPageNum"].toInt(), 2);

    // This click sends the second class page request; the first came from the paging above. The
    // count of 3 further down relies on it.
    clickClass(view, QStringLiteral("Parts"));
    emit list.sig_SearchCondition({{"code", condition("leftlike", "P-")}, {"name", CBasePropertyUnit()}});
    emit list.sig_PageInfoChanged(second);
    // One body comes from the search itself and one from paging it. The second must repeat the
    // conditions and the class path with the new page numbers.
    ASSERT_EQ(bodies(kMatSearch).size(), 2);
    const QJsonObject paged = bodies(kMatSearch)[1]["baseReqDto"].toObject();
    EXPECT_EQ(paged["page"].toObject()["pageIndex"].toInt(), 2);
    EXPECT_EQ(paged["page"].toObject()["pageSize"].toInt(), 1);
    EXPECT_EQ(paged["path"].toString(), QStringLiteral("/mc-100"));
    EXPECT_EQ(paged["condition"].toObject()["commonVOs"].toArray().size(), 1) << "a condition without sub-values is skipped";
    EXPECT_EQ(shownCodes(view), QStringList{"P-1002"}) << "second page of one row";

    // Empty conditions still send a search, the third one, but they switch paging back to the
    // class query. The page change after it therefore adds to kMatPage and leaves kMatSearch at 3.
    emit list.sig_SearchCondition({});
    EXPECT_EQ(bodies(kMatSearch)[2]["baseReqDto"].toObject()["condition"].toObject()["commonVOs"].toArray(), QJsonArray());
    emit list.sig_PageInfoChanged(second);
    EXPECT_EQ(bodies(kMatSearch).size(), 3) << "empty conditions page by class";
    ASSERT_EQ(bodies(kMatPage).size(), 3);
    EXPECT_EQ(bodies(kMatPage)[2]["classifyTopId"].toString(), QStringLiteral("mc-100"));

    // A new page size: page 1 again, the current mode's query.
    list.slot_PerPageCountChange(20);
    ASSERT_EQ(bodies(kMatPage).size(), 4);
    EXPECT_EQ(bodies(kMatPage)[3]["pageRecordNum"].toInt(), 20);
    EXPECT_EQ(bodies(kMatPage)[3]["curPageNum"].toInt(), 1);
}

// pageSize becomes pageRecordNum, pageIndex becomes curPageNum and pageCount becomes totalPageNum.
// A missing pageCount still leaves its key in the map, with an empty value.
TEST_F(OpenFromCloudTest, ConditionRepliesGiveThePagerItsMap)
{
    EXPECT_EQ(ViewOpenFromCloud::pagerInfoFromReply({{"pageSize", "20"}, {"pageIndex", "3"}, {"pageCount", "7"}}),
              (PageMap{{"pageRecordNum", "20"}, {"curPageNum", "3"}, {"totalPageNum", "7"}}));
    EXPECT_EQ(ViewOpenFromCloud::pagerInfoFromReply({{"pageSize", "50"}, {"pageIndex", "1"}}),
              (PageMap{{"pageRecordNum", "50"}, {"curPageNum", "1"}, {"totalPageNum", ""}}));

    ViewOpenFromCloud& view = openView<ViewOpenMatFromCloud>();
    // Queued before the search is emitted, because the search takes it as its answer. It leaves
    // out "pageCount" to check that the row is shown all the same.
    replyNext(kMatSearch, 200,
              R"({"code":200,"data":{"recordList":[{"code":"X-1","name":"Loose"}],"pageSize":50,"pageIndex":1}})");
    emit results(view).sig_SearchCondition({{"code", condition("eq", "X-1")}});
    EXPECT_EQ(shownCodes(view), QStringList{"X-1"}) << "no \"pageCount\": one page of what came";
}

TEST_F(OpenFromCloudTest, AJobPendingForThreePollsIsAnsweredThen)
{
    ViewOpenFromCloud& view = openView<ViewOpenMatFromCloud>();
    // Four pending codes give four polls: the first code answers the page request itself, the next
    // three answer polls one to three, and the fourth poll brings the rows. The list mixes three
    // different codes, and each must keep the view polling.
    ASSERT_TRUE(m_server.setFault(R"({"path":"/psdm-be/inter/getPageMatsByClassify","pendingCodes":[12000,30000,31000,12000],"times":1})"));
    clickClass(view, QStringLiteral("Shafts"));
    EXPECT_EQ(bodies(kMatPoll).size(), 4) << "three polls pending, the fourth answered";
    EXPECT_EQ(shownCodes(view), QStringList{"P-1001"});
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("m_labTittle"))->text(), QStringLiteral("Shafts"));
}

// status and body make up the prepared reply, and shown is a fragment the notice must contain. The
// test body never reads name, which only labels the case.
struct FailureRow {
    const char* name;
    int status;
    const char* body;
    const char* shown;
};

// Adds the parameter to the existing fixture, so TEST_P cases run with the same SetUp, TearDown
// and helpers.
class OpenFailures : public OpenFromCloudTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(OpenFailures, AFailedReplyClosesTheOverlayAndKeepsTableAndTree)
{
    const FailureRow& row = GetParam();
    ViewOpenFromCloud& view = openView<ViewOpenMatFromCloud>();
    // This first listing must succeed, since its two rows are what the failure must leave in the
    // table.
    clickClass(view, QStringLiteral("Housings"));
    const int treeRows = tree(view).model()->rowCount(tree(view).model()->index(0, 0));
    // Queued only after the Housings click, which would otherwise use up the failing reply. The
    // answer to the notice is also queued ahead, because the notice appears while the Shafts click
    // is being handled.
    replyNext(kMatPage, row.status, QString::fromLatin1(row.body));
    m_answers->push(closeNotice());
    clickClass(view, QStringLiteral("Shafts"));

    EXPECT_TRUE(settled());
    ASSERT_EQ(m_answers->records().size(), 1);
    EXPECT_TRUE(m_answers->records()[0].texts.join(' ').contains(QLatin1String(row.shown)))
        << m_answers->records()[0].texts.join(" | ").toStdString();
    EXPECT_FALSE(overlayRunning());
    // These are still the rows of Housings. A table that was cleared or had gone on to Shafts
    // would not show them.
    EXPECT_EQ(shownCodes(view), (QStringList{"P-1002", "P-1003"}));
    EXPECT_EQ(tree(view).model()->rowCount(tree(view).model()->index(0, 0)), treeRows);
}

// The rows fail at three stages: the HTTP status, a 200 whose body isn't JSON, and readable JSON
// whose own code reports an error. Only in the last case does the notice carry the server's
// message.
INSTANTIATE_TEST_SUITE_P(Replies, OpenFailures,
                         ::testing::Values(FailureRow{"transport", 500, "", "Request Error"},
                                           FailureRow{"unreadable", 200, "<html>", "Analysis"},
                                           FailureRow{"refused", 200, R"({"code":500,"message":"class locked"})",
                                                      "class locked"}),
                         CaseName());

TEST_F(OpenFromCloudTest, AFoundClassIsSelectedAndItsClickListsIt)
{
    ViewOpenFromCloud& view = openView<ViewOpenMatFromCloud>();
    auto* search = view.findChild<QLineEdit*>(QStringLiteral("lineEdit_search"));
    // "SHAF" has to find "Shafts", so the search ignores case and accepts part of a caption.
    QTest::keyClicks(search, QStringLiteral("SHAF"));
    click(view, "pushButton_down");
    QTreeView& classes = tree(view);
    ASSERT_TRUE(classes.currentIndex().isValid());
    EXPECT_EQ(classes.currentIndex().data().toString(), QStringLiteral("Shafts"));
    // setText replaces the old word; typing would have added to it and searched for "SHAFparts".
    // The upward search then goes from Shafts back to Parts, which stands before it in the tree.
    search->setText(QStringLiteral("parts"));
    click(view, "pushButton_up");
    EXPECT_EQ(classes.currentIndex().data().toString(), QStringLiteral("Parts"));
    EXPECT_TRUE(bodies(kMatPage).isEmpty()) << "a find alone lists nothing";
    // Clicking the class that is already current must still send the page request, since finding
    // it changed the selection without listing anything.
    clickRow(classes, classes.currentIndex());
    EXPECT_EQ(shownCodes(view), (QStringList{"P-1002", "P-1003", "P-1001"}));
    EXPECT_EQ(table(view).item(0, 0)->text(), QStringLiteral("0"));
}

// The dialog, as the main window runs it.
class OpenDialogTest : public OpenFromCloudTest {
protected:
    void TearDown() override
    {
        // The dialog goes before the base is torn down, and while m_sent still exists. m_sent is
        // declared after m_dialog, so the destructor would destroy it first, although the
        // connected lambda writes to it.
        m_dialog.reset();
        OpenFromCloudTest::TearDown();
    }

    // May be called repeatedly; each call replaces the previous dialog. Opening can raise a
    // permission notice, so its answer must be pushed beforehand.
    DlgOpenFromCloud& openDialog()
    {
        m_dialog = std::make_unique<DlgOpenFromCloud>();
        // Plays the CAD program: it records the command number and its text, and its return value
        // becomes the result of emitting SendCommand. It is connected before show() so that
        // nothing sent while opening is missed.
        QObject::connect(m_dialog.get(), &DlgOpenFromCloud::SendCommand, [this](PipeCmdEnum command, QString input) {
            m_sent << QStringLiteral("%1 %2").arg(int(command)).arg(input);
            return QStringLiteral("Secuss");
        });
        m_dialog->show();
        return *m_dialog;
    }

    // Valid only after openDialog, as it reads m_dialog unchecked.
    QTabWidget& tabs() { return *m_dialog->findChild<QTabWidget*>(QStringLiteral("m_TabWidget")); }
    QWidget& tab(int index) { return *tabs().widget(index); }

    std::unique_ptr<DlgOpenFromCloud> m_dialog;
    QStringList m_sent;
};

// openTab is 0 for materials and 1 for documents. notice is the text for the other kind, the one
// that was not granted.
struct PermissionRow {
    const char* name;
    QStringList services;
    int openTab;
    const char* notice;
};

class OpenPermissions : public OpenDialogTest, public ::testing::WithParamInterface<PermissionRow> {};

TEST_P(OpenPermissions, TheDialogOpensOnThePermittedTabAndTheOtherStaysShut)
{
    const PermissionRow& row = GetParam();
    grantOnly(row.services);
    m_answers->push(closeNotice());
    openDialog();
    expectNotices({QString::fromLatin1(row.notice)});
    EXPECT_EQ(tabs().currentIndex(), row.openTab);
    // With two tabs this gives the other one: 1 - 0 = 1 and 1 - 1 = 0.
    const int shut = 1 - row.openTab;
    EXPECT_FALSE(tabs().isTabEnabled(shut));
    EXPECT_TRUE(tabs().isTabEnabled(row.openTab));
    // Only the permitted tab may load its class tree; the shut one must send no request at all.
    EXPECT_EQ(bodies(kMatTree).size(), row.openTab == 0 ? 1 : 0);
    EXPECT_EQ(bodies(kDocTree).size(), row.openTab == 1 ? 1 : 0);

    // setCurrentIndex can reach a disabled tab, so the dialog has to switch back by itself. It
    // raises a second notice in doing so, which makes two records with the one from opening.
    m_answers->push(closeNotice());
    tabs().setCurrentIndex(shut);
    EXPECT_EQ(tabs().currentIndex(), row.openTab) << "asked for in code, the shut tab still refuses";
    EXPECT_EQ(m_answers->records().size(), 2);
}

// The notices are compared as written, including the two spaces before "Permission".
INSTANTIATE_TEST_SUITE_P(
    Services, OpenPermissions,
    ::testing::Values(PermissionRow{"materials_only", {"plm_psdm_dpmgt"}, 0, "No Document  Permission,Please check!"},
                      PermissionRow{"documents_only", {"imp_gds_doc"}, 1, "No Material  Permission,Please check!"}),
    CaseName());

TEST_F(OpenDialogTest, DownloadWithoutAClickedRowAsksForOne)
{
    DlgOpenFromCloud& dialog = openDialog();
    EXPECT_EQ(tabs().currentIndex(), DlgOpenFromCloud::kMaterialTab);
    EXPECT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabs().tabText(0), QStringLiteral("Dev Material Manage"));
    EXPECT_EQ(tabs().tabText(1), QStringLiteral("Dev Doc Manage"));
    m_answers->push(closeNotice());
    click(dialog, "pushButton_ok");
    // Choosing a class fills the table but selects no record, so the second attempt must end in
    // the same notice as the first.
    clickClass(tab(0), QStringLiteral("Housings"));
    m_answers->push(closeNotice());
    click(dialog, "pushButton_ok");
    expectNotices({"Please Select Node First!", "Please Select Node First!"});
}

// Each kind of record runs its own download page; the page's open request
// reaches the CAD program through the dialog and its answer comes back.
TEST_F(OpenDialogTest, DownloadRunsThePageOfTheRecordKindAndRelaysItsOpenRequest)
{
    DlgOpenFromCloud& dialog = openDialog();
    QString pageAnswer;
    // Runs in place of a user while the download page is open. Emitting the signal returns the
    // answer of the connected slot, which is how the reply of the CAD side gets back into
    // pageAnswer; the page is then closed by reject().
    const auto relayThenClose = [&pageAnswer](QDialog& page) {
        pageAnswer = emit static_cast<DlgEditPage&>(page).signal_OpenFile(PipeCmd_OpenFile, QStringLiteral("/tmp/a.dwg"));
        page.reject();
        return int(QDialog::Rejected);
    };
    clickClass(tab(0), QStringLiteral("Shafts"));
    clickResultRow(tab(0), 0);
    m_answers->push(relayThenClose);
    click(dialog, "pushButton_ok");

    tabs().setCurrentIndex(DlgOpenFromCloud::kDocumentTab);
    clickClass(tab(1), QStringLiteral("Part drawings"));
    clickResultRow(tab(1), 0);
    // This page is cancelled without an open request, so m_sent keeps the single entry from the
    // material page.
    m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel")));
    click(dialog, "pushButton_ok");

    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_EQ(m_answers->records()[0].dialogClass, QStringLiteral("ViewEditMatPage"));
    EXPECT_EQ(m_answers->records()[1].dialogClass, QStringLiteral("ViewEditDocPage"));
    // 112 is the numeric value of PipeCmd_OpenFile as the lambda in openDialog formats it.
    // Renumbering the enum would break this line.
    EXPECT_EQ(m_sent, QStringList{"112 /tmp/a.dwg"});
    EXPECT_EQ(pageAnswer, QStringLiteral("Secuss"));
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open for further downloads";
}

TEST_F(OpenDialogTest, CancelAndTheTitleBarCloseTheDialog)
{
    // Each button gets a newly built dialog, so the second pass doesn't start from one that is
    // already hidden.
    for (const char* button : {"pushButton_cancel", "mBut"}) {
        DlgOpenFromCloud& dialog = openDialog();
        click(dialog, button);
        EXPECT_FALSE(dialog.isVisible()) << button;
    }
}

TEST_F(OpenDialogTest, PicturesOfBothTabsWithResults)
{
    DlgOpenFromCloud& dialog = openDialog();
    clickClass(tab(0), QStringLiteral("Parts"));
    // Selects the second row so that the picture shows a selection as well as results. The test
    // checks only that shoot succeeds.
    clickResultRow(tab(0), 1);
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    EXPECT_TRUE(gallery.shoot(dialog, QStringLiteral("open_dialog_materials")));
    tabs().setCurrentIndex(DlgOpenFromCloud::kDocumentTab);
    clickClass(tab(1), QStringLiteral("Drawings"));
    EXPECT_TRUE(gallery.shoot(dialog, QStringLiteral("open_dialog_documents")));
}

} // namespace
} // namespace workflows_tests
