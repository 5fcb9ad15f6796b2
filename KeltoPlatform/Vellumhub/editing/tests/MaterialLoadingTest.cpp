// The material view's first show, coding and custom attributes against plmsim.
#include "foundation/SessionStore.h"
#include "serverapi/CFuncCommon.h"
#include "testing/TableRow.h"
#include "widgets/CMyAdaptiveWidget.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

#include "MaterialEditServerTest.h"

namespace editing_tests {
using kelto::testing::operator<<;

namespace {

const QString kFoundCode = QStringLiteral("P-1003");
const QString kFoundRevision = QStringLiteral("B");
// Serves as the object name of the custom attributes' group widget, so it must match the form's
// group key exactly or findChild returns null.
const QString kCustomGroup = QStringLiteral("自定义项");

// A detail reply for P-1003 that lacks one member.
QString detailWithout(const char* member)
{
    // The reply starts complete, so a case differs from a good lookup in the removed member alone.
    // The inner "code" is the material's; the outer 200 belongs to the reply.
    QJsonObject data{{"code", kFoundCode}, {"revision", kFoundRevision}, {"name", "Cover plate"},
                     {"id", kFoundId}, {"pubts", "2024-05-20 14:40:12"}};
    data.remove(QLatin1String(member));
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"code", 200}, {"data", data}}).toJson(QJsonDocument::Compact));
}

} // namespace

class MaterialLoadingTest : public MaterialEditServerTest {};
// FirstShowCase names this class in its callback and the class takes FirstShowCase as its
// parameter, so one of them has to be declared ahead.
class FirstShowTest;

// One starting record with the traffic and notices its first show must cause. The three counts are
// exact, so a request too many fails just like a missing one.
struct FirstShowCase {
    std::string name;
    QList<QPair<QString, QString>> values;
    // Runs before the view is shown (scripted replies, the server's state).
    std::function<void(FirstShowTest&)> prepare;
    int detailRequests;
    int codeRequests;
    int lockRequests;
    QStringList notices;
    bool needClose;
    // Compared with the record's isModified. It is true once the lookup has delivered a material,
    // even when the lock then fails.
    bool onServer;
};

// The callbacks in the table are not members of the fixture, so they reach the server through
// these public functions.
class FirstShowTest : public MaterialLoadingTest, public ::testing::WithParamInterface<FirstShowCase> {
public:
    void replyNextTo(const QString& path, int status, const QString& body) { replyNext(path, status, body); }
    void lockForReviewer() { ASSERT_TRUE(m_server.lockRecord("materials", "m-1003", "reviewer02")); }
};

TEST_P(FirstShowTest, LooksUpCodesAndLocksAsTheServerAnswers)
{
    const FirstShowCase& row = GetParam();
    CBasePropertyEnum start;
    for (const auto& value : row.values)
        start.setProperty(value.first, CBasePropertyUnit(value.second));
    // Must run before showView, because the lookup starts with the show and would otherwise meet
    // the unprepared server.
    if (row.prepare)
        row.prepare(*this);
    // Queues one answer for each expected notice in advance, as the notices appear while showView
    // is waiting.
    for (int i = 0; i < row.notices.size(); ++i)
        m_answers->push(closeNotice());

    showView(start);

    EXPECT_EQ(requestsTo(kDetailPath).size(), row.detailRequests);
    EXPECT_EQ(requestsTo(kAutoCodePath).size(), row.codeRequests);
    EXPECT_EQ(requestsTo(kLockPath).size(), row.lockRequests);
    expectNotices(row.notices);
    EXPECT_EQ(m_needClose->count(), row.needClose ? 1 : 0);
    EXPECT_EQ(record().isModified(), row.onServer);
}

// The rows follow the decision chain of the first show. A code without a revision skips the lookup
// (0 detail, 1 coding request). P-7777 A is looked up, comes back empty and is coded (1 and 1).
// P-1003 B is found and locked (1 detail, 0 coding, 1 lock). A found material without id or pubts
// stops before the lock request, and each row with a notice also asks for the view to be closed.
INSTANTIATE_TEST_SUITE_P(
    Materials, FirstShowTest,
    ::testing::Values(
        FirstShowCase{"CodeWithoutRevisionIsCodedNotLookedUp", {{"code", "P-1003"}}, {}, 0, 1, 0, {}, false, false},
        FirstShowCase{"EmptyDetailIsNewAndCodedQuietly", {{"code", "P-7777"}, {"revision", "A"}}, {}, 1, 1, 0, {},
                      false, false},
        FirstShowCase{"FoundIsLocked", {{"code", "P-1003"}, {"revision", "B"}}, {}, 1, 0, 1, {}, false, true},
        FirstShowCase{"FoundWithoutIdIsNotLocked", {{"code", "P-1003"}, {"revision", "B"}},
                      [](FirstShowTest& t) { t.replyNextTo(kDetailPath, 200, detailWithout("id")); },
                      1, 0, 0, {QStringLiteral("Material oid is empty!Get Lock fail!")}, true, true},
        FirstShowCase{"FoundWithoutPubtsIsNotLocked", {{"code", "P-1003"}, {"revision", "B"}},
                      [](FirstShowTest& t) { t.replyNextTo(kDetailPath, 200, detailWithout("pubts")); },
                      1, 0, 0, {QStringLiteral("Material pubts is empty!Get Lock fail!")}, true, true},
        // A failed lookup says nothing about the material: it must not be
        // coded, and later saved, as a new one. (The transport reports HTTP
        // 500 as Qt's network error 401.)
        FirstShowCase{"FailedDetailIsNeitherCodedNorLocked", {{"code", "P-1003"}, {"revision", "B"}},
                      [](FirstShowTest& t) { t.replyNextTo(kDetailPath, 500, QStringLiteral("{}")); },
                      1, 0, 0, {QStringLiteral("Request Error :401")}, true, false},
        FirstShowCase{"LockedForAnotherUserIsRefused", {{"code", "P-1003"}, {"revision", "B"}},
                      [](FirstShowTest& t) { t.lockForReviewer(); }, 1, 0, 1,
                      {QStringLiteral("Mat get Lock Fail:locked by reviewer02")}, true, true}),
    kelto::testing::CaseName());

TEST_F(MaterialLoadingTest, FoundMaterialIsLockedForTheUserOnTheServer)
{
    showView(foundMaterial());

    const QJsonObject onServer = stored(kFoundId);
    EXPECT_EQ(onServer.value("lockedby").toString(), QStringLiteral("u-1001"));
    EXPECT_EQ(onServer.value("lockedby_userName").toString(), QStringLiteral("designer01"));
    // The view's own record has to reflect the lock as well, not just the server's copy.
    EXPECT_EQ(current("lockedby"), QStringLiteral("u-1001"));
    EXPECT_EQ(current("editingstate"), QStringLiteral("true"));
    // Compared with the stored record as it stands after the lock, so the view must hold the
    // server's current stamp.
    EXPECT_EQ(current("pubts"), onServer.value("pubts").toString());
    EXPECT_EQ(record().group(2).value("name").getValue(), QStringLiteral("Cover plate"));
    const CBasePropertyUnit classification = record().group(1).value("partclassid_name");
    EXPECT_EQ(classification.getValue(), QStringLiteral("Housings"));
    // The class id is reached through the alias on the name field, the same key that a picked
    // class uses.
    EXPECT_EQ(classification.subValue(QStringLiteral("partclassid")), QStringLiteral("mc-120"));
}

TEST_F(MaterialLoadingTest, OkAfterAFailedLookupOnlySaysWhy)
{
    replyNext(kDetailPath, 500, QStringLiteral("{}"));
    m_answers->push(closeNotice());
    showView(foundMaterial());
    // Answers the second notice, the one that OK raises; the first answer was used up by the
    // failed lookup during the show.
    m_answers->push(closeNotice());

    m_view->slot_clickOK();

    ASSERT_EQ(m_answers->records().size(), 2);
    EXPECT_TRUE(m_answers->records().at(1).texts.contains(
        QStringLiteral("The material could not be read from the server, so it cannot be saved here.")));
    // OK must not repeat the lookup, so the count stays at the one request from the first show.
    EXPECT_EQ(requestsTo(kDetailPath).size(), 1);
    EXPECT_TRUE(requestsTo(kSubmitPath).isEmpty());
}

// A starting record without a revision, which therefore goes straight to coding, with the exact
// request entry and the values expected afterwards.
struct CodingCase {
    std::string name;
    CBasePropertyEnum start;
    QJsonObject entry;
    // Current and received values afterwards ("" for none).
    QString code;
    QString classifyPrefix;
    // Read from group 2, while code and classifyPrefix are read from group 1. A code proposed by
    // the server thus stays apart from one the user gave.
    QString receivedCode;
};

class CodingTest : public MaterialLoadingTest, public ::testing::WithParamInterface<CodingCase> {};

TEST_P(CodingTest, SendsTheClassAndKeepsAGivenCode)
{
    const CodingCase& row = GetParam();
    showView(row.start);

    const QVector<QJsonObject> sent = bodies(kAutoCodePath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).value("billnum").toString(), QStringLiteral("cbe4ccff-33e5-4efb-a690-220b1c202886"));
    // Comparing the whole array also rejects extra entries and extra members, such as class values
    // sent for a material without a class.
    EXPECT_EQ(sent.at(0).value("data").toArray(), QJsonArray{row.entry});
    EXPECT_EQ(current("code"), row.code);
    EXPECT_EQ(current("classifyPrefix"), row.classifyPrefix);
    EXPECT_EQ(record().group(2).value("code").getValue(), row.receivedCode);
    // A revision is received in every row, even where the given code is kept and no code comes
    // back.
    EXPECT_EQ(record().group(2).value("revision").getValue(), QStringLiteral("A"));
}

// Works on its own copy, so the record passed in stays without a class.
CBasePropertyEnum withClass(CBasePropertyEnum record)
{
    record.setProperty(QStringLiteral("partclassid_name"),
                       pickedClass(QStringLiteral("mc-110"), QStringLiteral("Shafts")));
    return record;
}

// Without a class the entry is just "add" and the server proposes P-000001. With Shafts the
// sub-values id, name, path and lct_id become classifyId, classifyName, classifyPath and lctId,
// and the proposal is SHAFTS-000001. With X-17 already given, "isCode" false is added, X-17
// remains the current code and also becomes classifyPrefix, and no code is received.
INSTANTIATE_TEST_SUITE_P(
    Materials, CodingTest,
    ::testing::Values(
        CodingCase{"WithoutClassOnlyAsksToAdd", CBasePropertyEnum(), QJsonObject{{"type", "add"}}, "", "",
                   "P-000001"},
        CodingCase{"WithClassSendsItsFourValues", withClass(CBasePropertyEnum()),
                   QJsonObject{{"type", "add"}, {"classifyId", "mc-110"}, {"classifyName", "Shafts"},
                               {"classifyPath", "/mc-100/mc-110"}, {"lctId", "lct-mat-std"}},
                   "", "", "SHAFTS-000001"},
        CodingCase{"NewWithCodeKeepsIt",
                   withClass([] {
                       CBasePropertyEnum record;
                       record.setProperty(QStringLiteral("code"), CBasePropertyUnit(QStringLiteral("X-17")));
                       return record;
                   }()),
                   QJsonObject{{"type", "add"}, {"classifyId", "mc-110"}, {"classifyName", "Shafts"},
                               {"classifyPath", "/mc-100/mc-110"}, {"lctId", "lct-mat-std"}, {"isCode", false}},
                   "X-17", "X-17", ""}),
    kelto::testing::CaseName());

struct CustomRowsCase {
    std::string name;
    QString classId;
    QString className;
    // Item names of the custom rows that must remain visible; empty means that all are hidden.
    QStringList shown;
};

class CustomRowsTest : public MaterialLoadingTest, public ::testing::WithParamInterface<CustomRowsCase> {};

TEST_P(CustomRowsTest, APickedClassShowsExactlyItsListedRows)
{
    const CustomRowsCase& row = GetParam();
    showView(foundMaterial());
    CMyAdaptiveWidget* classField = nullptr;
    // The form's input widgets share the object name "mValue", so the class field can be told
    // apart only by its definition's item name.
    for (auto* control : m_view->findChildren<CMyAdaptiveWidget*>(QStringLiteral("mValue"))) {
        if (control->field().cItemName == QLatin1String("partclassid_name"))
            classField = control;
    }
    ASSERT_NE(classField, nullptr);

    CBasePropertyUnit picked = pickedClass(row.classId, row.className);
    // Sets the class directly, without the picker. The form answers with a request for the class's
    // attribute list, which settled waits out before the rows are read.
    classField->setData(picked, true);
    ASSERT_TRUE(settled());

    const QJsonArray asked = requestsTo(kDefineListPath);
    // The count includes the first show, so loading a material that already has a class must not
    // ask for the list.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).toObject().value("query").toObject().value("classifyId").toString(), row.classId);
    auto* group = m_view->findChild<QWidget*>(kCustomGroup);
    ASSERT_NE(group, nullptr);
    QStringList shown;
    for (QWidget* fieldRow : group->findChildren<QWidget*>(QStringLiteral("mBack"))) {
        // Unlisted rows are hidden rather than removed, so the walk covers all of them. isHidden
        // looks at the row's own state; isVisible would also turn false when a parent is not
        // shown.
        if (!fieldRow->isHidden())
            shown << fieldRow->findChild<CMyAdaptiveWidget*>(QStringLiteral("mValue"))->field().cItemName;
    }
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(record().group(1).value("partclassid_name").subValue("partclassid"), row.classId);
    EXPECT_TRUE(requestsTo(kAutoCodePath).isEmpty()) << "a material on the server keeps its code";
}

// P-1003 already has class mc-120, so the first row also shows that picking the same class again
// still asks for its list. For mc-110 the list is empty, which has to hide the rows rather than
// leave the earlier ones standing.
INSTANTIATE_TEST_SUITE_P(
    Materials, CustomRowsTest,
    ::testing::Values(CustomRowsCase{"ListedRowsOnly", "mc-120", "Housings", {"def1"}},
                      CustomRowsCase{"EmptyListHidesAll", "mc-110", "Shafts", {}}),
    kelto::testing::CaseName());

TEST_F(MaterialLoadingTest, FormIsBuiltFromTheSessionsMaterialForm)
{
    QMap<QString, QVector<JsonRes>> groups;
    QStringList groupKeys;
    ASSERT_TRUE(SessionStore::instance()->getMatForm(groups, groupKeys));
    const int columns = SessionStore::instance()->getMatFormColumns();
    // The column count divides the field index below, so zero has to stop the test here.
    ASSERT_GT(columns, 0);
    showView(foundMaterial());

    int fields = 0;
    for (const QString& key : groupKeys) {
        auto* group = m_view->widget()->findChild<QWidget*>(key);
        ASSERT_NE(group, nullptr) << key.toStdString();
        EXPECT_EQ(group->findChild<QPushButton*>(QStringLiteral("infoLable"))->text(), key);
        auto* grid = qobject_cast<QGridLayout*>(group->layout());
        const QVector<JsonRes>& definitions = groups.value(key);
        for (int i = 0; i < definitions.size(); ++i) {
            // Fields fill the grid row by row, starting in grid row 1. With 3 columns, field 4 is
            // expected in row 4 / 3 + 1 = 2 and column 4 % 3 = 1.
            QWidget* cell = grid->itemAtPosition(i / columns + 1, i % columns)->widget();
            EXPECT_EQ(cell->findChild<CMyAdaptiveWidget*>(QStringLiteral("mValue"))->field().cItemName,
                      definitions.at(i).cItemName);
            // A field that may not be empty carries a star before its caption; bIsNull marks the
            // ones that may.
            EXPECT_EQ(cell->findChild<QLabel*>(QStringLiteral("mlable"))->text(),
                      (definitions.at(i).bIsNull ? QString() : QStringLiteral("*")) + definitions.at(i).cShowCaption);
        }
        fields += definitions.size();
    }
    // The total catches what the loop cannot see: a field created twice or outside the listed
    // groups.
    EXPECT_EQ(m_view->collectFields().size(), fields);
}

TEST_F(MaterialLoadingTest, NoColumnsLeaveTheViewEmptyAndAMissingGroupGetsNoWidget)
{
    QMap<QString, QVector<JsonRes>> groups;
    QStringList groupKeys;
    ASSERT_TRUE(SessionStore::instance()->getMatForm(groups, groupKeys));
    ViewMaterialEdit empty(false);
    // The form is built directly, without showing the view, so the column count can be chosen
    // freely. Zero columns must produce no fields even though the groups are valid.
    empty.buildForm(0, groupKeys, groups);
    EXPECT_TRUE(empty.collectFields().isEmpty());

    ViewMaterialEdit view(false);
    // The extra key has no definitions in the map. It must be skipped without stopping the groups
    // that do exist, which the last check confirms.
    view.buildForm(2, QStringList(groupKeys) << QStringLiteral("absent"), groups);
    EXPECT_EQ(view.widget()->findChild<QWidget*>(QStringLiteral("absent")), nullptr);
    EXPECT_FALSE(view.collectFields().isEmpty());
}

// A reference code with "+" reaches the server as it is in both requests of
// the reference load.
TEST_F(MaterialLoadingTest, ReferenceCodesArePercentEncodedInBothRequests)
{
    JsonRes unit;
    unit.cItemName = QStringLiteral("unit_name");
    unit.cShowCaption = QStringLiteral("Unit");
    unit.iControlType = CJsonParse::controlTypeCode(QStringLiteral("refer"));
    // The plus sign is the point of this code: in a query string it is commonly decoded as a
    // space, so unencoded it could arrive as "ref_unit si".
    unit.cRefType = QStringLiteral("ref_unit+si");
    unit.extraMap.insert(QStringLiteral("unit"), QStringLiteral("id"));
    AttrMap names;
    names[QStringLiteral("A3")][0].insert(QStringLiteral("unit"), AttrMapItem());
    CFuncCommon::RefData rows;
    const QString server = SessionStore::instance()->getServerUrl();
    // The first address ends in "refCode=", so the load completes it with the code; the second is
    // passed bare and gets its whole query from the load.
    ASSERT_TRUE(CFuncCommon::instance()->loadRefData(server + QStringLiteral("/psdm-be/pub/ref/getRefMeta?refCode="),
                                                     server + QStringLiteral("/psdm-be/inter/getRefData"), names,
                                                     {unit}, rows));

    const QJsonArray meta = requestsTo(QStringLiteral("/psdm-be/pub/ref/getRefMeta"));
    const QJsonArray data = requestsTo(QStringLiteral("/psdm-be/inter/getRefData"));
    ASSERT_EQ(meta.size(), 1);
    ASSERT_EQ(data.size(), 1);
    // These are the values after the server has decoded them. Equality shows that the code was
    // encoded exactly once, since a double encoding would arrive as "ref_unit%2Bsi".
    EXPECT_EQ(meta.at(0).toObject().value("query").toObject().value("refCode").toString(), "ref_unit+si");
    EXPECT_EQ(data.at(0).toObject().value("query").toObject().value("refUrl").toString(), "ref_unit+si");
    // The rows are filed under the field definition itself, so the lookup needs the same
    // definition that was passed in.
    EXPECT_EQ(rows.value(unit).size(), 2);
}

} // namespace editing_tests
