// The material view's lock replies, server comparison and submission against plmsim.
#include "testing/TableRow.h"
#include "testing/WaitUntil.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

#include "MaterialEditServerTest.h"

namespace editing_tests {
using kelto::testing::operator<<;

namespace {

// A new material that passes the form's checks once it is coded.
CBasePropertyEnum newMaterial()
{
    CBasePropertyEnum record = material({{"name", "Axle"}});
    // Sets the class as a picked unit, so the record carries the class id as well as its shown
    // name: MaterialJsonTest expects partclassid "mc-110" from it, and the last test finds
    // "Shafts" stored as the name.
    record.setProperty(QStringLiteral("partclassid_name"), pickedClass(QStringLiteral("mc-110"), QStringLiteral("Shafts")));
    return record;
}

} // namespace

// Public forwarders for the comparison table: its prepare lambdas are no members and hold just a
// MaterialSubmitTest&, through which they script a reply or change the stored record before OK is
// pressed.
class MaterialSubmitTest : public MaterialEditServerTest {
public:
    void replyNextTo(const QString& path, int status, const QString& body) { replyNext(path, status, body); }
    // Changes the found material as another user, "reviewer02", so even "{}" stands for an edit
    // that touches nothing but the modifier fields. A failed ASSERT leaves this helper alone; the
    // calling test goes on.
    void editOnServer(const QString& fieldsJson)
    {
        ASSERT_TRUE(m_server.editRecord("materials", kFoundId.toStdString(), "reviewer02", fieldsJson.toStdString()));
    }
};

struct LockReplyCase {
    std::string name;
    QJsonObject data;
    bool granted;
    // Null means that no notice may appear. The test asks isNull(), so an empty but non-null
    // string would still count as an expected notice.
    QString notice;
    // The current values afterwards.
    QString pubts;
    QString holderName;
};

class LockReplyTest : public MaterialSubmitTest, public ::testing::WithParamInterface<LockReplyCase> {};

TEST_P(LockReplyTest, KeepsOnlyWhatAGrantedLockReports)
{
    const LockReplyCase& row = GetParam();
    showView(foundMaterial());
    // The reply has to be scripted before lock() runs, because lock() sends its request and
    // evaluates the answer within the call.
    replyNext(kLockPath, 200, envelope(row.data));
    if (!row.notice.isNull())
        m_answers->push(closeNotice());

    EXPECT_EQ(m_view->lock(kFoundId, current("pubts"), true), row.granted);

    // A null notice turns into an empty list, which makes this a check that nothing was shown on a
    // silent grant.
    expectNotices(row.notice.isNull() ? QStringList() : QStringList{row.notice});
    // Checked for refused locks too: the form must then still hold the recorded "2024-05-20
    // 14:40:12" and "designer01", not the values the reply brought along.
    EXPECT_EQ(current("pubts"), row.pubts);
    EXPECT_EQ(current("lockedby_userName"), row.holderName);
}

// Has no lockCode on purpose: most rows add their own through with(), and
// "WithoutLockCodeIsRefused" sends it as it stands.
const QJsonObject kHolder{{"pubts", "p-2"}, {"lockedby_userName", "someone"}, {"lockedtime", "t-2"}, {"lockedby", "u-9"}};

// Works on a copy, so the shared kHolder stays as it is. On a key that both objects have, the
// member of `more` wins, since insert() replaces. Example: kHolder's four members plus lockCode
// and msg give six.
QJsonObject with(QJsonObject object, const QJsonObject& more)
{
    for (auto member = more.begin(); member != more.end(); ++member)
        object.insert(member.key(), member.value());
    return object;
}

// The version and the holder are stored separately. "TwoOfThreeHolderFieldsStoreNone" lacks
// lockedby, so the holder stays "designer01" although the reply names "someone", while pubts still
// moves to "p-3". A missing code and an unreadable one also differ: the first gives the lock
// notice with an empty reason, the second the analysis notice, whose two spaces belong to the
// compared text.
INSTANTIATE_TEST_SUITE_P(
    Materials, LockReplyTest,
    ::testing::Values(
        LockReplyCase{"GrantedWithEmptyMessage", with(kHolder, {{"lockCode", 0}, {"msg", ""}}), true, QString(),
                      "p-2", "someone"},
        LockReplyCase{"RefusedWithTheServersMessage", {{"lockCode", -1}, {"msg", "held by the night shift"}}, false,
                      "Mat get Lock Fail:held by the night shift", "2024-05-20 14:40:12", "designer01"},
        LockReplyCase{"TwoOfThreeHolderFieldsStoreNone",
                      {{"lockCode", 0}, {"pubts", "p-3"}, {"lockedby_userName", "someone"}, {"lockedtime", "t-3"}},
                      true, QString(), "p-3", "designer01"},
        // A reply that does not say the lock was granted grants nothing.
        LockReplyCase{"WithoutLockCodeIsRefused", kHolder, false, "Mat get Lock Fail:", "2024-05-20 14:40:12",
                      "designer01"},
        // Any whole number but -1 grants; a lock code of another type grants nothing.
        LockReplyCase{"AnotherCodeIsGranted", with(kHolder, {{"lockCode", 1}}), true, QString(), "p-2", "someone"},
        LockReplyCase{"CodeAsAWordIsRefused", with(kHolder, {{"lockCode", "x"}}), false, "Analysis  Error !",
                      "2024-05-20 14:40:12", "designer01"},
        LockReplyCase{"CodeNullIsRefused", with(kHolder, {{"lockCode", QJsonValue::Null}}), false, "Analysis  Error !",
                      "2024-05-20 14:40:12", "designer01"}),
    kelto::testing::CaseName());

struct ComparisonCase {
    std::string name;
    // Runs after the material is shown and before OK, so the form holds the older state. May be
    // empty; the test checks that before calling, as calling an empty std::function throws.
    std::function<void(MaterialSubmitTest&)> prepare;
    // Whether the confirmation shows, with at least these lines, and its answer.
    bool asks;
    QStringList lines;
    bool confirm;
    QStringList notices;
    // Expected both as the number of submit requests and as the number of reports from the view,
    // so a cancelled or refused comparison must leave neither.
    int submissions;
    // The name on the server afterwards. It tells the outcomes apart: "Cover plate" comes from the
    // form, "Lid" from the edit made in between.
    QString storedName;
};

class ComparisonTest : public MaterialSubmitTest, public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(ComparisonTest, AsksAboutServerChangesBeforeUpdating)
{
    const ComparisonCase& row = GetParam();
    showView(foundMaterial());
    if (row.prepare)
        row.prepare(*this);
    // Answers are queued in the order in which the boxes appear: notices first, then the
    // confirmation. "FailedDetailStillAsks" needs this order, because the failed request is
    // reported before the question comes.
    for (int i = 0; i < row.notices.size(); ++i)
        m_answers->push(closeNotice());
    if (row.asks)
        m_answers->push(ScriptedAnswerer::click(row.confirm ? "pushButton_ok" : "pushButton_cancel"));

    m_view->slot_clickOK();
    // Waits for the view to come to rest before anything is counted; a count of 0 submissions
    // would mean little while work is still under way.
    ASSERT_TRUE(settled());

    QStringList notices;
    QStringList confirmation;
    // Splits the boxes by dialog class: texts of DlgErrorTipTable belong to the confirmation,
    // those of other dialogs to the notices. The conditional yields one of the two lists itself,
    // so the texts are appended in place.
    for (const ScriptedAnswerer::Record& shown : m_answers->records())
        (shown.dialogClass == QLatin1String("DlgErrorTipTable") ? confirmation : notices) << shown.texts;
    // A lower bound: the confirmation may show further lines, such as headings, without failing
    // the row.
    for (const QString& line : row.lines)
        EXPECT_TRUE(confirmation.contains(line)) << line.toStdString();
    for (const QString& notice : row.notices)
        EXPECT_TRUE(notices.contains(notice)) << notice.toStdString();
    EXPECT_EQ(requestsTo(kSubmitPath).size(), row.submissions);
    EXPECT_EQ(m_submitted->count(), row.submissions);
    EXPECT_EQ(stored(kFoundId).value("name").toString(), row.storedName);
}

INSTANTIATE_TEST_SUITE_P(
    Materials, ComparisonTest,
    ::testing::Values(
        ComparisonCase{"EqualVersionSubmitsAtOnce", {}, false, {}, false, {}, 1, "Cover plate"},
        ComparisonCase{"OnlyModifierFieldsChangedSubmitsAtOnce",
                       [](MaterialSubmitTest& t) { t.editOnServer(QStringLiteral("{}")); }, false, {}, false, {}, 1,
                       "Cover plate"},
        ComparisonCase{"ChangedLifecycleStateIsRefused",
                       [](MaterialSubmitTest& t) {
                           // The name changes together with the state, so the stored "Lid" shows
                           // afterwards that the refused submission overwrote nothing.
                           t.editOnServer(QStringLiteral(
                               R"({"lifecyclestate":"st-mat-released","lifecyclestate_name":"Released","name":"Lid"})"));
                       },
                       false, {}, false, {QStringLiteral("The material lifecycle state are inconsistent of cad and web")}, 0,
                       "Lid"},
        ComparisonCase{"AcceptedChangeIsOverwritten",
                       [](MaterialSubmitTest& t) { t.editOnServer(QStringLiteral(R"({"name":"Lid","source":"1"})")); },
                       true, {QStringLiteral("Name:Lid"), QStringLiteral("Source:Buy")}, true, {}, 1, "Cover plate"},
        ComparisonCase{"RejectedChangeIsKept",
                       [](MaterialSubmitTest& t) { t.editOnServer(QStringLiteral(R"({"name":"Lid"})")); },
                       true, {QStringLiteral("Name:Lid")}, false, {}, 0, "Lid"},
        ComparisonCase{"FailedDetailStillAsks",
                       [](MaterialSubmitTest& t) { t.replyNextTo(kDetailPath, 500, QStringLiteral("{}")); }, true, {}, false,
                       {QStringLiteral("Request Error :401")}, 0, "Cover plate"}),
    kelto::testing::CaseName());

struct MaterialJsonCase {
    std::string name;
    CBasePropertyEnum record;
    // Whether the material is accepted. For a refused one `object` is not read, and the array must
    // stay empty.
    bool built;
    QJsonObject object;
};

// Needs no server fixture: the object is built from the record alone, without a request.
class MaterialJsonTest : public ::testing::TestWithParam<MaterialJsonCase> {};

TEST_P(MaterialJsonTest, SendsAliasMembersAndRefusesIncompleteMaterials)
{
    const MaterialJsonCase& row = GetParam();
    ViewMaterialEdit view(false);
    QJsonArray objects;
    EXPECT_EQ(view.buildMaterialJson(row.record, objects), row.built);
    // Compares the whole array, so an extra member or a second object fails the row, as does
    // anything appended for a refused material.
    EXPECT_EQ(objects, row.built ? QJsonArray{row.object} : QJsonArray());
}

// Takes the record by value and returns it, so that a flagged material can be written inline in
// the table.
CBasePropertyEnum flagged(CBasePropertyEnum record, int flags)
{
    record.setFlags(flags);
    return record;
}

// The first row sets partclassid_name but expects partclassid with the id "mc-110": a reference
// goes out under its alias, not under the name shown. The second expects one value under two keys.
// The two update rows differ in the id alone, which decides whether an update can be built.
INSTANTIATE_TEST_SUITE_P(
    Materials, MaterialJsonTest,
    ::testing::Values(
        MaterialJsonCase{"ReferenceSendsItsAliasMembers", newMaterial(), true,
                         QJsonObject{{"name", "Axle"}, {"partclassid", "mc-110"}}},
        MaterialJsonCase{"LctIdAlsoAsLctUnderscoreId", material({{"lctId", "lct-mat-std"}}), true,
                         QJsonObject{{"lctId", "lct-mat-std"}, {"lct_id", "lct-mat-std"}}},
        MaterialJsonCase{"CadMarkWithoutClassIsRefused",
                         flagged(material({{"name", "Axle"}}), CBasePropertyEnum::FlagFromCad), false, {}},
        MaterialJsonCase{"UpdateWithoutIdIsRefused",
                         flagged(material({{"code", "P-1003"}, {"revision", "B"}}), CBasePropertyEnum::FlagOnServer),
                         false, {}},
        MaterialJsonCase{"UpdateWithCodeRevisionAndId",
                         flagged(material({{"code", "P-1003"}, {"revision", "B"}, {"id", "m-1003"}}),
                                 CBasePropertyEnum::FlagOnServer),
                         true, QJsonObject{{"code", "P-1003"}, {"revision", "B"}, {"id", "m-1003"}}}),
    kelto::testing::CaseName());

struct RefusedSaveCase {
    std::string name;
    QJsonObject message;
    QString reported;
};

class RefusedSaveTest : public MaterialSubmitTest, public ::testing::WithParamInterface<RefusedSaveCase> {};

// The HTTP status is 200 and the refusal sits in the body, with successCount 0 and a listMessage
// entry. The report must therefore come from reading the reply, not from a failed request.
TEST_P(RefusedSaveTest, ReportsTheServersReason)
{
    const RefusedSaveCase& row = GetParam();
    showView(foundMaterial());
    replyNext(kSubmitPath, 200,
              envelope({{"successCount", 0}, {"add", QJsonArray()}, {"update", QJsonArray()},
                         {"listMessage", QJsonArray{row.message}}}));

    m_view->slot_clickOK();

    ASSERT_EQ(m_submitted->count(), 1);
    // The first argument of the report is the error text. It is empty after a successful save, as
    // the next test checks, so a refusal without a reason still needs the fallback "Unknown
    // Error".
    EXPECT_EQ(m_submitted->at(0).at(0).toString(), row.reported);
}

INSTANTIATE_TEST_SUITE_P(Materials, RefusedSaveTest,
                         ::testing::Values(RefusedSaveCase{"WithReason", {{"reason", "code taken"}}, "code taken"},
                                           RefusedSaveCase{"WithoutReason", {{"note", "x"}}, "Unknown Error"}),
                         kelto::testing::CaseName());

TEST_F(MaterialSubmitTest, NewMaterialIsNeitherComparedNorCheckedAndTwoOksSaveItOnce)
{
    showView(newMaterial());
    const int materialsBefore = storedCount("materials");
    // Taken after showView(), so that lookups made while the material is shown do not count
    // against the OK below.
    const int lookups = requestsTo(kDetailPath).size();

    m_view->slot_clickOK();
    ASSERT_EQ(m_submitted->count(), 1);
    EXPECT_EQ(m_submitted->at(0).at(0).toString(), QString());
    EXPECT_EQ(requestsTo(kDetailPath).size(), lookups);
    EXPECT_TRUE(requestsTo(kLifecyclePath).isEmpty());
    // newMaterial() sets no id, so a value here was filled in by the save. The second OK depends
    // on it to update this record instead of adding another.
    const QString id = current("id");
    EXPECT_FALSE(id.isEmpty());
    EXPECT_TRUE(record().isModified());
    EXPECT_FALSE(record().hasGroup2());

    m_view->slot_clickOK();
    ASSERT_EQ(m_submitted->count(), 2);
    EXPECT_EQ(m_submitted->at(1).at(0).toString(), QString());

    const QVector<QJsonObject> sent = bodies(kSubmitPath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).value("add").toArray().size(), 1);
    // newMaterial() sets no code either: the record was given "SHAFTS-000001" before it was sent.
    EXPECT_EQ(sent.at(0).value("add").toArray().at(0).toObject().value("code").toString(),
              QStringLiteral("SHAFTS-000001"));
    // The second request must carry the id from the first save in its "update" list. Together with
    // the count below this proves that two OKs leave one new record, not two.
    EXPECT_EQ(sent.at(1).value("update").toArray().at(0).toObject().value("id").toString(), id);
    EXPECT_EQ(storedCount("materials"), materialsBefore + 1);
    const QJsonObject saved = stored(id);
    EXPECT_EQ(saved.value("creator").toString(), QStringLiteral("u-1001"));
    EXPECT_EQ(saved.value("lifecyclestate_name").toString(), QStringLiteral("Draft"));
    EXPECT_EQ(saved.value("partclassid_name").toString(), QStringLiteral("Shafts"));
}

} // namespace editing_tests
