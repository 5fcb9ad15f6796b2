// The document view and dialog against plmsim.
#include "editing/DlgDocumentEdit.h"
#include "foundation/CFuncQHttps.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"
#include "widgets/CMyAdaptiveWidget.h"

#include "Gallery.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "DocumentEditServerTest.h"

namespace editing_tests {
using kelto::testing::operator<<;

namespace {

// One string serves as the group's key in the form, the object name of its widget and the text on
// its header button.
const QString kBasics = QStringLiteral("基础信息");

// A detail reply for DWG-3001 without its "id".
QString detailWithoutId()
{
    // The reply still counts as a found document, so the view goes on to the lock and fails there
    // for want of an id, instead of asking for defaults.
    return envelope({{"code", "DWG-3001"}, {"revision", "A"}, {"name", "Gearbox assembly drawing"},
                     {"pubts", "2024-05-22 11:30:00"}, {"docFileList", QJsonArray()}, {"shadow", QJsonArray()}});
}

QStringList itemNames(const QWidget& group)
{
    // Read from the value controls built inside the group, so the list tells what the form really
    // shows, not what its definitions hold.
    QStringList names;
    for (const auto* control : group.findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue")))
        names << control->field().cItemName;
    return names;
}

} // namespace

class DocumentEditTest : public DocumentEditServerTest {
protected:
    // Replaces the session's document form for this test (SetUp loads it again).
    void useForm(const std::function<void(QMap<QString, QVector<JsonRes>>&, QStringList&)>& change, int columns)
    {
        // `change` works on local copies, which count only once they are stored again. The tests
        // call this before showView, so that the view builds its form from the changed
        // definitions.
        QMap<QString, QVector<JsonRes>> groups;
        QStringList keys;
        SessionStore::instance()->getDocForm(groups, keys);
        change(groups, keys);
        SessionStore::instance()->setDocForm(groups, keys);
        SessionStore::instance()->setDocFormColumns(columns);
    }

    static CMyAdaptiveWidget* field(QWidget& parent, const QString& itemName) { return fieldOf(parent, itemName); }
};

TEST_F(DocumentEditTest, FormCaptionsRequiredFieldsAndPlacesTheFifthFieldOfThreeColumnsAtRowTwoColumnOne)
{
    useForm([](auto&, auto&) {}, 3);
    showView(foundDocument());

    auto* basics = m_view->widget()->findChild<QWidget*>(kBasics);
    ASSERT_NE(basics, nullptr);
    auto* grid = qobject_cast<QGridLayout*>(basics->layout());
    // Row 0 belongs to the group header and the fields start in row 1. With three columns the
    // fifth field has index 4, which gives row 1 + 4 / 3 = 2 and column 4 % 3 = 1.
    QWidget* fifth = grid->itemAtPosition(2, 1)->widget();
    EXPECT_EQ(fifth->findChild<CMyAdaptiveWidget*>(QStringLiteral("mValue"))->field().cItemName,
              QStringLiteral("doc_classfiy_id_name"));
    // A required field has a star before its caption; Code, the first field, is checked next as
    // one without.
    EXPECT_EQ(fifth->findChild<QLabel*>(QStringLiteral("mlable"))->text(), QStringLiteral("*Classification"));
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget()->findChild<QLabel*>(QStringLiteral("mlable"))->text(),
              QStringLiteral("Code"));
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget()->findChild<QPushButton*>(QStringLiteral("infoLable"))->text(),
              kBasics);
}

TEST_F(DocumentEditTest, WorkflowStateIsLeftOutOfTheBasicsGroupOnly)
{
    useForm(
        [](auto& groups, auto& keys) {
            // The same item name goes into a second group, which shows that leaving it out depends
            // on the group and not on the field alone.
            JsonRes state;
            state.cItemName = QStringLiteral("wfstate");
            state.cShowCaption = QStringLiteral("State");
            state.bIsNull = true;
            groups[QStringLiteral("其他")].append(state);
            Q_UNUSED(keys);
        },
        2);
    showView(foundDocument());

    EXPECT_FALSE(itemNames(*m_view->widget()->findChild<QWidget*>(kBasics)).contains("wfstate"));
    EXPECT_TRUE(itemNames(*m_view->widget()->findChild<QWidget*>(QStringLiteral("其他"))).contains("wfstate"));
}

TEST_F(DocumentEditTest, NoColumnsGiveNoFormWhileTheRequestsStillRun)
{
    // Zero columns leave no grid to place fields in. The lookup and the lock must still go out
    // once each, since loading the document does not depend on having a form.
    useForm([](auto&, auto&) {}, 0);
    showView(foundDocument());

    EXPECT_TRUE(m_view->collectFields().isEmpty());
    EXPECT_EQ(requestsTo(kDocDetailPath).size(), 1);
    EXPECT_EQ(requestsTo(kDocLockPath).size(), 1);
}

TEST_F(DocumentEditTest, FormShowsCurrentValuesBeforeChangedOnesAndAnEmptyCurrentValueFallsThrough)
{
    // The view is not shown here; its form is built by hand so that fillForm is tried on its own,
    // with values the test controls.
    ViewDocumentEdit view(false);
    QMap<QString, QVector<JsonRes>> groups;
    QStringList keys;
    SessionStore::instance()->getDocForm(groups, keys);
    view.buildForm(2, keys, groups);
    // These values go to the current group, those set below with 2 to the received group. "name"
    // has both and shows "Current"; "code" has an empty current value and shows "DOC-9"; "version"
    // has only a received value and shows "3".
    CDocPropertyEnum values = documentWith({{"name", "Current"}, {"code", ""}});
    values.setProperty(QStringLiteral("name"), CBasePropertyUnit(QStringLiteral("Changed")), 2);
    values.setProperty(QStringLiteral("code"), CBasePropertyUnit(QStringLiteral("DOC-9")), 2);
    values.setProperty(QStringLiteral("version"), CBasePropertyUnit(QStringLiteral("3")), 2);
    view.fillForm(values, false);

    const auto shown = [&](const char* name) {
        return field(view, QLatin1String(name))->findChild<QLineEdit*>()->text();
    };
    EXPECT_EQ(shown("name"), QStringLiteral("Current"));
    EXPECT_EQ(shown("code"), QStringLiteral("DOC-9"));
    EXPECT_EQ(shown("version"), QStringLiteral("3"));
}

// Filling the form lets other events run between fields; one of them may
// close the view, and the fill must then stop instead of reading the gone
// view's document.
TEST_F(DocumentEditTest, AViewClosedWhileItsFormFillsStopsTheFill)
{
    // A plain pointer, because the timer below deletes the view; a smart pointer would delete it a
    // second time.
    auto* view = new ViewDocumentEdit(false);
    QMap<QString, QVector<JsonRes>> groups;
    QStringList keys;
    SessionStore::instance()->getDocForm(groups, keys);
    view->buildForm(2, keys, groups);
    view->setEnum(documentWith({{"name", "Current"}}));
    // A zero timer fires as soon as events are processed, and the slot call that follows is what
    // processes them. The deletion therefore falls into the middle of the fill.
    QTimer::singleShot(0, [view] { delete view; });

    // The reply is handed to the slot directly, without a request, since handling a class reply
    // fills the form again.
    view->slot_GetDocClassifyData(200, envelope({{"id", "lct-doc-std"}}));

    SUCCEED() << "the fill ended without touching the deleted view";
}

// Named ahead because the case holds a function taking the fixture, while the fixture in turn
// needs the case as its parameter type.
class DocFirstShowTest;

// The request counts are exact, so a 0 demands that the request is not sent. `notices` is both the
// list of expected texts and the number of notices to answer. `needClose` also decides whether the
// view may report itself loaded.
struct DocFirstShowCase {
    std::string name;
    CDocPropertyEnum start;
    std::function<void(DocFirstShowTest&)> prepare;
    int detailRequests;
    int defaultRequests;
    int lockRequests;
    QStringList notices;
    bool needClose;
};

class DocFirstShowTest : public DocumentEditTest, public ::testing::WithParamInterface<DocFirstShowCase> {
public:
    // Public so that the case functions, which are not members, can call it. The lock is held by
    // another user before the view asks for its own.
    void lockForReviewer() { ASSERT_TRUE(m_server.lockRecord("documents", "d-3001", "reviewer02")); }
};

TEST_P(DocFirstShowTest, LooksUpAsksDefaultsAndLocksAsTheServerAnswers)
{
    const DocFirstShowCase& row = GetParam();
    // Must come before showView, which sends the lookup as part of the first show; a reply
    // scripted later would miss it.
    if (row.prepare)
        row.prepare(*this);
    // The notices come up while showView is still waiting, so their answers have to be queued
    // beforehand.
    for (int i = 0; i < row.notices.size(); ++i)
        m_answers->push(closeNotice());

    showView(row.start);

    EXPECT_EQ(requestsTo(kDocDetailPath).size(), row.detailRequests);
    EXPECT_EQ(requestsTo(kDocDefaultsPath).size(), row.defaultRequests);
    EXPECT_EQ(requestsTo(kDocLockPath).size(), row.lockRequests);
    expectNotices(row.notices);
    EXPECT_EQ(m_needClose->count(), row.needClose ? 1 : 0);
    // Loaded and asked to close exclude each other: a view that could not load or lock its
    // document must not pass for a loaded one.
    EXPECT_EQ(m_view->isLoaded(), !row.needClose);
}

// The counts follow the path of the first show. Without a revision there is no lookup, only
// defaults (0, 1, 0). DWG-7777 is looked up, not found and treated as new (1, 1, 0). DWG-3001 is
// found and locked (1, 0, 1). A failed lookup or a missing id stops before both the defaults and
// the lock (1, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Documents, DocFirstShowTest,
    ::testing::Values(
        DocFirstShowCase{"WithoutRevisionOnlyDefaults", documentWith({{"code", "DWG-3001"}}), {}, 0, 1, 0, {}, false},
        DocFirstShowCase{"EmptyDetailGivesDefaultsQuietly", documentWith({{"code", "DWG-7777"}, {"revision", "A"}}), {},
                         1, 1, 0, {}, false},
        DocFirstShowCase{"FoundIsLocked", foundDocument(), {}, 1, 0, 1, {}, false},
        DocFirstShowCase{"FoundWithoutIdCloses", foundDocument(),
                         [](DocFirstShowTest& t) { t.replyNextTo(kDocDetailPath, 200, detailWithoutId()); }, 1, 0, 0,
                         {QStringLiteral("Document oid is empty!Get Lock fail!")}, true},
        // A failed lookup must not make an existing document new. (The
        // transport reports HTTP 500 as Qt's network error 401.)
        DocFirstShowCase{"FailedDetailCloses", foundDocument(),
                         [](DocFirstShowTest& t) { t.replyNextTo(kDocDetailPath, 500, QStringLiteral("{}")); }, 1, 0,
                         0, {QStringLiteral("Request Error :401")}, true},
        DocFirstShowCase{"LockedForAnotherUserCloses", foundDocument(),
                         [](DocFirstShowTest& t) { t.lockForReviewer(); }, 1, 0, 1,
                         {QStringLiteral("Document get Lock Fail:locked by reviewer02")}, true}),
    kelto::testing::CaseName());

TEST_F(DocumentEditTest, FoundDocumentIsLockedOnTheServerAndASecondShowSendsNothing)
{
    showView(foundDocument());
    // The server's record names the lock holder by user id, while the view keeps the holder's name
    // from the lock reply; both sides are checked.
    const QJsonObject stored = storedRecord("documents", kFoundDocumentId);
    EXPECT_EQ(stored.value("lock_by").toString(), QStringLiteral("u-1001"));
    EXPECT_EQ(current("lock_by_name"), QStringLiteral("designer01"));
    EXPECT_FALSE(record().getFiles().isEmpty()) << "the server's files come with the document";
    // Counts requests to any path, so a second show that repeated the lookup, the defaults or the
    // lock would be noticed.
    const int requests = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.requests())).array().size();

    m_view->hide();
    m_view->show();
    // Work queued by the second show has to run before the counts are compared, or a request it
    // starts would be missed.
    QCoreApplication::processEvents();

    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(m_server.requests())).array().size(), requests);
}

TEST_F(DocumentEditTest, ANewDocumentGetsItsClassesLifecycleAndADocumentOnTheServerDoesNot)
{
    // The scripted begin state differs from the "Draft" that plmsim gives a document of this
    // class, so finding "In review" proves that the value came from this reply.
    replyNext(kDocClassPath, 200,
              envelope({{"id", "lct-doc-std"}, {"name", "Standard document"}, {"begin_state_id", "st-doc-review"},
                        {"begin_state_id_name", "In review"}}));
    showView(newDocument(QStringLiteral("dc-110")));
    const auto beginState = [&] {
        // The begin state lands in the received group, as a sub value of the state's name field:
        // begin_state_id "st-doc-review" in the reply is read back here as
        // lctemplate_attribute_id.
        return record().group(2).value("lctemplate_attribute_id_name").subValue("lctemplate_attribute_id");
    };
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return beginState() == QLatin1String("st-doc-review"); }, kLimit));
    const QJsonArray asked = requestsTo(kDocClassPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).toObject().value("query").toObject().value("classifyId").toString(), QStringLiteral("dc-110"));

    showView(foundDocument());
    CBasePropertyUnit picked = newDocument(QStringLiteral("dc-200")).group(1).value("doc_classfiy_id_name");
    // The pick is made with notification, as a user's pick would be, so the view does hear of the
    // new class and has to decide against asking for its lifecycle.
    field(*m_view, QStringLiteral("doc_classfiy_id_name"))->setData(picked, true);
    ASSERT_TRUE(settled());
    // The one request is that of the new document above. Waiting until things have settled
    // matters, since a request sent late would otherwise go uncounted.
    EXPECT_EQ(requestsTo(kDocClassPath).size(), 1);
}

// A null `notice` means that no notice may appear. A refusal without a server message still has
// the text "Document get Lock Fail:", so null and short are kept apart.
struct DocLockReplyCase {
    std::string name;
    QJsonObject data;
    bool granted;
    QString notice;
    QString pubts;
    QString holderName;
};

class DocLockReplyTest : public DocumentEditTest, public ::testing::WithParamInterface<DocLockReplyCase> {};

TEST_P(DocLockReplyTest, KeepsOnlyWhatAGrantedLockReports)
{
    const DocLockReplyCase& row = GetParam();
    // The first show takes a real lock, which sets the starting point: "pubts" as the server has
    // it and designer01 as holder. A refused reply must leave exactly these values. The scripted
    // reply is queued afterwards so that it answers the second lock request, not this one.
    showView(foundDocument());
    replyNext(kDocLockPath, 200, envelope(row.data));
    if (!row.notice.isNull())
        m_answers->push(closeNotice());

    EXPECT_EQ(m_view->lock(kFoundDocumentId, current("pubts"), true), row.granted);

    expectNotices(row.notice.isNull() ? QStringList() : QStringList{row.notice});
    EXPECT_EQ(current("pubts"), row.pubts);
    EXPECT_EQ(current("lock_by_name"), row.holderName);
}

// The holder changes only when its name, time and id all arrive. "WithoutLockTimeKeepsTheHolder"
// lacks the time, so designer01 stays although "pubts" moves to "p-3". The "pubts" of a refused or
// unreadable reply is dropped: "p-4", "p-6" and "p-7" never reach the record.
INSTANTIATE_TEST_SUITE_P(
    Documents, DocLockReplyTest,
    ::testing::Values(
        DocLockReplyCase{"Granted",
                         {{"lockCode", 0}, {"msg", ""}, {"pubts", "p-2"}, {"lock_by_name", "someone"},
                          {"lock_time", "t"}, {"lock_by", "u-9"}},
                         true, QString(), "p-2", "someone"},
        DocLockReplyCase{"RefusedWithTheServersMessage", {{"lockCode", -1}, {"msg", "busy"}}, false,
                         "Document get Lock Fail:busy", "2024-05-22 11:30:00", "designer01"},
        DocLockReplyCase{"WithoutLockTimeKeepsTheHolder",
                         {{"lockCode", 0}, {"pubts", "p-3"}, {"lock_by_name", "someone"}, {"lock_by", "u-9"}}, true,
                         QString(), "p-3", "designer01"},
        DocLockReplyCase{"WithoutLockCodeIsRefused", {{"pubts", "p-4"}}, false, "Document get Lock Fail:",
                         "2024-05-22 11:30:00", "designer01"},
        // Any whole number but -1 grants; a lock code of another type grants nothing.
        DocLockReplyCase{"AnotherCodeIsGranted", {{"lockCode", 1}, {"pubts", "p-5"}}, true, QString(), "p-5",
                         "designer01"},
        DocLockReplyCase{"CodeAsAWordIsRefused", {{"lockCode", "x"}, {"pubts", "p-6"}}, false, "Analysis  Error !",
                         "2024-05-22 11:30:00", "designer01"},
        DocLockReplyCase{"CodeNullIsRefused", {{"lockCode", QJsonValue::Null}, {"pubts", "p-7"}}, false,
                         "Analysis  Error !", "2024-05-22 11:30:00", "designer01"}),
    kelto::testing::CaseName());

// `asks` says whether the comparison dialog is expected, and `confirm` counts only then.
// `storedName` is the name on the server at the end, which shows whose value won.
struct DocComparisonCase {
    std::string name;
    std::function<void(DocumentEditServerTest&)> prepare;
    bool asks;
    bool confirm;
    QStringList lines;
    QStringList notices;
    int submissions;
    QString storedName;
};

class DocComparisonTest : public DocumentEditTest, public ::testing::WithParamInterface<DocComparisonCase> {};

TEST_P(DocComparisonTest, AsksAboutServerChangesBeforeUpdating)
{
    const DocComparisonCase& row = GetParam();
    showView(foundDocument());
    // Runs after the first show, so an edit reaches the server when the view has already read the
    // document. A scripted detail reply likewise meets the lookup made for the comparison and not
    // the first one.
    if (row.prepare)
        row.prepare(*this);
    for (int i = 0; i < row.notices.size(); ++i)
        m_answers->push(closeNotice());
    // No case has both a notice and a question, so the order in which the answers are queued does
    // not matter.
    if (row.asks)
        m_answers->push(ScriptedAnswerer::click(row.confirm ? "pushButton_ok" : "pushButton_cancel"));

    m_view->slot_clickOK();
    ASSERT_TRUE(settled());

    QStringList notices;
    QStringList confirmation;
    // Texts of the comparison dialog and of other dialogs are kept apart, so that a line shown in
    // the wrong kind of dialog cannot satisfy a check.
    for (const ScriptedAnswerer::Record& shown : m_answers->records())
        (shown.dialogClass == QLatin1String("DlgErrorTipTable") ? confirmation : notices) << shown.texts;
    for (const QString& line : row.lines)
        EXPECT_TRUE(confirmation.contains(line)) << line.toStdString();
    for (const QString& notice : row.notices)
        EXPECT_TRUE(notices.contains(notice)) << notice.toStdString();
    EXPECT_EQ(requestsTo(kDocSubmitPath).size(), row.submissions);
    // The view still holds "Gearbox assembly drawing". That name is stored again when the
    // submission goes through, while "Cover" stays when it is refused or cancelled.
    EXPECT_EQ(storedRecord("documents", kFoundDocumentId).value("name").toString(), row.storedName);
}

// A newer version alone does not raise the question; a form field must differ too. A comparison
// that fails does not hold the submission back: its notice is shown and the update is still sent
// once.
INSTANTIATE_TEST_SUITE_P(
    Documents, DocComparisonTest,
    ::testing::Values(
        DocComparisonCase{"EqualVersionSubmitsAtOnce", {}, false, false, {}, {}, 1, "Gearbox assembly drawing"},
        DocComparisonCase{"EqualValuesSubmitAtOnce",
                          [](DocumentEditServerTest& t) { t.editOnServer(QStringLiteral("{}")); }, false, false, {},
                          {}, 1, "Gearbox assembly drawing"},
        DocComparisonCase{"ChangedLifecycleStateIsRefusedWithoutAsking",
                          [](DocumentEditServerTest& t) {
                              // The name changes along with the state, yet no question is
                              // expected. The lifecycle check must stop the submission first,
                              // since a confirmed overwrite would otherwise get past a state that
                              // no longer matches.
                              t.editOnServer(QStringLiteral(
                                  R"({"lctemplate_attribute_id":"st-doc-review","lctemplate_attribute_id_name":"In review","name":"Cover"})"));
                          },
                          false, false, {},
                          {QStringLiteral("The document lifecycle state are inconsistent of cad and web")}, 0, "Cover"},
        DocComparisonCase{"AcceptedChangeIsOverwritten",
                          [](DocumentEditServerTest& t) { t.editOnServer(QStringLiteral(R"({"name":"Cover"})")); },
                          true, true, {QStringLiteral("Name:Cover")}, {}, 1, "Gearbox assembly drawing"},
        DocComparisonCase{"RejectedChangeIsKept",
                          [](DocumentEditServerTest& t) { t.editOnServer(QStringLiteral(R"({"name":"Cover"})")); },
                          true, false, {QStringLiteral("Name:Cover")}, {}, 0, "Cover"},
        DocComparisonCase{"FailedComparisonSubmits",
                          [](DocumentEditServerTest& t) { t.replyNextTo(kDocDetailPath, 500, QStringLiteral("{}")); },
                          false, false, {}, {QStringLiteral("Request Error :401")}, 1, "Gearbox assembly drawing"}),
    kelto::testing::CaseName());

struct DocJsonCase {
    std::string name;
    CDocPropertyEnum record;
    bool onServer;
    QJsonObject row;
    QStringList missing;
};

// Needs no server fixture: the rows are built from the record alone and nothing is sent.
class DocJsonTest : public ::testing::TestWithParam<DocJsonCase> {};

TEST_P(DocJsonTest, SendsAliasMembersThatHoldAValueAndNamesWhatIsMissing)
{
    const DocJsonCase& row = GetParam();
    CDocPropertyEnum record = row.record;
    // The flag decides which members are demanded. The new document without a name lacks "name";
    // the found document has code and revision but, once marked as on the server, lacks "id".
    if (row.onServer)
        record.setFlags(CBasePropertyEnum::FlagOnServer);
    ViewDocumentEdit view(false);
    QJsonArray rows;
    QStringList missing;
    // The result, the missing names and the rows must agree: true with one row and nothing
    // missing, or false with the names listed and no row at all.
    EXPECT_EQ(view.buildDocJson(record, rows, &missing), row.missing.isEmpty());
    EXPECT_EQ(missing, row.missing);
    EXPECT_EQ(rows, row.missing.isEmpty() ? QJsonArray{row.row} : QJsonArray());
}

CDocPropertyEnum withEmptyTemplate(CDocPropertyEnum record)
{
    CBasePropertyUnit lifecycle(QStringLiteral("Standard document"));
    // The alias points to the sub value "id", which is not set, so lctemplate_id must not be sent
    // as an empty member. The text "Standard document" is not sent either, because a value with
    // aliases gives only its alias members.
    lifecycle.setAliases({{QStringLiteral("lctemplate_id"), QStringLiteral("id")}});
    record.setProperty(QStringLiteral("lctemplate_id_name"), lifecycle);
    return record;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocJsonTest,
    ::testing::Values(
        DocJsonCase{"NewWithClassAndName", newDocument(QStringLiteral("dc-110")), false,
                    QJsonObject{{"name", "Bracket"}, {"doc_classfiy_id", "dc-110"},
                                {"doc_classfiy_id_name", "Part drawings"}},
                    {}},
        DocJsonCase{"AliasWithoutSubValueGivesNoMember", withEmptyTemplate(newDocument(QStringLiteral("dc-110"))),
                    false,
                    QJsonObject{{"name", "Bracket"}, {"doc_classfiy_id", "dc-110"},
                                {"doc_classfiy_id_name", "Part drawings"}},
                    {}},
        DocJsonCase{"NewWithoutNameIsNotSent", documentWith({{"doc_classfiy_id", "dc-110"}}), false, {}, {"name"}},
        DocJsonCase{"UpdateWithoutIdIsNotSent", foundDocument(), true, {}, {"id"}}),
    kelto::testing::CaseName());

TEST_F(DocumentEditTest, ANewDocumentWithoutNameIsNotPostedAndTheLackIsReported)
{
    useForm(
        [](auto& groups, auto&) {
            // Makes the whole group optional, so the form's own check for required fields passes
            // and the submission gets as far as the check for missing members, which is the one
            // tested here.
            for (JsonRes& definition : groups[kBasics])
                definition.bIsNull = true;
        },
        2);
    showView(documentWith({{"doc_classfiy_id", "dc-110"}}));

    m_view->slot_clickOK();

    // Checked right after the click without waiting: the lack is reported before slot_clickOK
    // returns, and reported once.
    ASSERT_EQ(m_submitted->count(), 1);
    EXPECT_EQ(m_submitted->at(0).at(0).toString(), QStringLiteral("The document lacks: name"));
    EXPECT_TRUE(requestsTo(kDocSubmitPath).isEmpty());
}

TEST_F(DocumentEditTest, ANewDocumentSavedTwiceIsOneDocumentFoundByEveryReadRoute)
{
    const int before = storedCount("documents");
    showView(newDocument(QStringLiteral("dc-110")));
    // Settled alone could already hold before the class request goes out, so the wait asks for the
    // request first and for quiet after it.
    ASSERT_TRUE(kelto::testing::waitUntil([&] { return !requestsTo(kDocClassPath).isEmpty() && settled(); }, kLimit));

    m_view->slot_clickOK();
    // The submission is over when slot_clickOK returns, so the count can be read at once. The
    // second click then works on what the first reply left in the record.
    ASSERT_EQ(m_submitted->count(), 1);
    EXPECT_EQ(m_submitted->at(0).at(0).toString(), QString());
    m_view->slot_clickOK();
    ASSERT_EQ(m_submitted->count(), 2);
    EXPECT_EQ(m_submitted->at(1).at(0).toString(), QString());

    const QVector<QJsonObject> sent = bodies(kDocSubmitPath);
    ASSERT_EQ(sent.size(), 2);
    // The document began with only a name and a class. Code, revision and id in the second body
    // can only come from the values the server saved the first time, and the second save has to be
    // an update for the same reason.
    const QJsonObject update = sent.at(1).value("update").toArray().at(0).toObject();
    for (const char* member : {"code", "revision", "id"})
        EXPECT_FALSE(update.value(QLatin1String(member)).toString().isEmpty()) << member;
    // Two saves raise the count by one; a second add would give before + 2.
    EXPECT_EQ(storedCount("documents"), before + 1);
    const QString code = current("code");
    const QJsonObject saved = storedRecord("documents", current("id"));
    EXPECT_EQ(saved.value("lctemplate_attribute_id_name").toString(), QStringLiteral("Draft"));
    EXPECT_EQ(saved.value("doc_classfiy_id_name").toString(), QStringLiteral("Part drawings"));

    // The read routes are asked through a separate client, past the view, so the answers show what
    // the server stored and not what the view remembers.
    CFuncQHttps http(nullptr);
    QString reply;
    // This route finds a document by code and revision; "A" is the revision the new document was
    // given.
    ASSERT_EQ(http.postJsonSync(url("/gds-be/inter/getDocsDetail"),
                                {{"data", QJsonArray{QJsonObject{{"code", code}, {"revision", "A"}, {"file", "1"}}}}},
                                20000, reply),
              200);
    EXPECT_EQ(json(reply)["data"].toArray().at(0).toObject().value("id").toString(), current("id"));
    const QJsonObject condition{{"compareLogic", "eq"}, {"itemName", "code"}, {"value1", code}};
    const QJsonObject conditions{{"commonVOs", QJsonArray{condition}}};
    const QJsonObject search{{"baseReqDto", QJsonObject{{"condition", conditions}}}};
    // Emptied before it is used again, so that the next check cannot read the detail reply.
    reply.clear();
    ASSERT_EQ(http.postJsonSync(url("/gds-be/inter/queryPageDocsByConds"), search, 20000, reply), 200);
    // Exactly one hit for the code: none would mean the search misses the new document, two that
    // the second save made another.
    EXPECT_EQ(json(reply)["data"].toObject()["recordList"].toArray().size(), 1) << reply.toStdString();
}

class DocumentDialogTest : public DocumentEditTest {
protected:
    void TearDown() override
    {
        // The spy goes before the dialog it watches, and both go before the base fixture takes
        // down the session and the server.
        m_finished.reset();
        m_dialog.reset();
        DocumentEditTest::TearDown();
    }

    DlgDocumentEdit& open(const CDocPropertyEnum& documentValues)
    {
        m_dialog = std::make_unique<DlgDocumentEdit>();
        BOMInfo record;
        record.setEnum(PropKind_Doc, documentValues);
        m_dialog->setDocument(record);
        // Attached before the dialog is shown, because a first show that fails may finish it
        // before this function returns.
        m_finished = std::make_unique<QSignalSpy>(m_dialog.get(), &QDialog::finished);
        m_dialog->show();
        EXPECT_TRUE(kelto::testing::waitUntil(
            [&] {
                // Looked up anew in each round, since the view may not be there yet. A finished
                // dialog ends the wait as well, so a document that cannot be opened does not use
                // up the whole limit.
                auto* view = m_dialog->findChild<ViewDocumentEdit*>();
                return m_finished->count() > 0 || (view && view->isLoaded() && !overlayRunning());
            },
            kLimit));
        return *m_dialog;
    }

    bool waitForEnd() { return kelto::testing::waitUntil([&] { return m_finished->count() > 0; }, kLimit); }

    std::unique_ptr<DlgDocumentEdit> m_dialog;
    std::unique_ptr<QSignalSpy> m_finished;
};

struct RefusedDocumentCase {
    std::string name;
    const char* reply;
    const char* notice;
};

class RefusedDocumentTest : public DocumentDialogTest, public ::testing::WithParamInterface<RefusedDocumentCase> {};

TEST_P(RefusedDocumentTest, IsShownAndKeepsTheDialogAndTheLock)
{
    // Opening takes the lock that the last check expects to be still held.
    open(foundDocument());
    Gallery gallery(QStringLiteral(KELTO_GALLERY_OUT_DIR));
    // The picture is taken before the refusal is scripted, so it shows the loaded dialog without a
    // notice over it.
    EXPECT_TRUE(gallery.shoot(*m_dialog, QStringLiteral("document_edit_loaded")));
    // Both the HTTP status and the reply's "code" are 200. Only "success":"0" marks the refusal,
    // so a check of the codes alone would take it for a saved document.
    replyNext(kDocSubmitPath, 200, QString::fromUtf8(GetParam().reply));
    m_answers->push(closeNotice());

    click(*m_dialog, "pushButton_ok");
    ASSERT_TRUE(settled());

    expectNotices({QString::fromUtf8(GetParam().notice)});
    // The dialog stays open with the user's entries and the document stays locked, so the user can
    // correct it and submit again without another user getting in between.
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_EQ(storedRecord("documents", kFoundDocumentId).value("lock_by").toString(), QStringLiteral("u-1001"));
}

// A refusal without a reason is still a refusal, never taken for success.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedDocumentTest,
    ::testing::Values(
        RefusedDocumentCase{"WithReason",
                            R"({"code":200,"message":"success","success":"0","data":{"add":[],"update":[{"__message":"name taken"}]}})",
                            "Submit Document Fail! name taken"},
        RefusedDocumentCase{"WithoutReason", R"({"code":200,"message":"success","success":"0","data":{"add":[],"update":[{}]}})",
                            "Submit Document Fail! Unknown Error"}),
    kelto::testing::CaseName());

struct DocCloseCase {
    std::string name;
    const char* button;
};

class DocumentDialogCloseTest : public DocumentDialogTest, public ::testing::WithParamInterface<DocCloseCase> {};

TEST_P(DocumentDialogCloseTest, LeavesTheDocumentUnlocked)
{
    open(foundDocument());

    click(*m_dialog, GetParam().button);

    ASSERT_TRUE(waitForEnd());
    // Both ways out must end as rejected, so a caller does not take a closed dialog for a saved
    // document.
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(storedRecord("documents", kFoundDocumentId).value("lock_by").toString(), QString());
    // One request takes the lock on opening and one gives it back; both go to the same path. A
    // third would mean that closing releases twice.
    EXPECT_EQ(requestsTo(kDocLockPath).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentDialogCloseTest,
                         ::testing::Values(DocCloseCase{"CancelButton", "pushButton_cancel"},
                                           DocCloseCase{"TitleBarClose", "mBut"}),
                         kelto::testing::CaseName());

TEST_F(DocumentDialogTest, CancelOnANewDocumentSendsNoRelease)
{
    open(newDocument(QStringLiteral("dc-110")));
    // Lets the class request for the new document finish, so that the cancel meets a dialog at
    // rest.
    ASSERT_TRUE(settled());

    click(*m_dialog, "pushButton_cancel");

    ASSERT_TRUE(waitForEnd());
    // A new document has no record on the server to lock, so neither opening nor cancelling may
    // use the lock path.
    EXPECT_TRUE(requestsTo(kDocLockPath).isEmpty());
}

} // namespace editing_tests
