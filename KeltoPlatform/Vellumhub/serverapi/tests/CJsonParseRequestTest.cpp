/*
 * Checks the builders that collect request data from BOM records. For the detail requests, SetUp
 * builds a small tree and the builder fills a data array together with a list of index paths, one
 * for each entry, so that entries can be matched to their nodes. For the id requests, a single
 * record must supply code, revision and id of the right kind. The session's user id matters for
 * materials, because those created by that user can be left out.
 */
#include "foundation/BOMInfoNode.h"
#include "foundation/SessionStore.h"
#include "serverapi/CJsonParse.h"
#include "testing/TableRow.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

void set(BOMInfo& record, int kind, const QMap<QString, QString>& properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        record.setProperty(kind, it.key(), CBasePropertyUnit(it.value()));
}

// QJsonObject keeps its keys sorted, so the compact text is stable and can be compared literally.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// root (doc D-1, mat M-1 of u-1)
//   1 (nothing)
//     1.1 (doc D-3 without revision, mat M-3 of u-2)
//   2 (doc D-2, mat M-2 without creator)
class DetailRequest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must match the creator of M-1 for the test of the user's own materials to have an
        // effect.
        SessionStore::instance()->setUserId("u-1");
        set(root.record, PropKind_Doc, {{"code", "D-1"}, {"revision", "A"}});
        set(root.record, PropKind_Mat, {{"code", "M-1"}, {"revision", "1"}, {"creator", "u-1"}});
        // The returned pointer refers to the node inside the tree, so the grandchild appended
        // through it ends up at path 1.1.
        BOMInfoNode* first = root.appendChild(BOMInfoNode());
        BOMInfoNode grandChild;
        set(grandChild.record, PropKind_Doc, {{"code", "D-3"}});
        set(grandChild.record, PropKind_Mat, {{"code", "M-3"}, {"revision", "2"}, {"creator", "u-2"}});
        first->appendChild(grandChild);
        BOMInfoNode second;
        set(second.record, PropKind_Doc, {{"code", "D-2"}, {"revision", "B"}});
        set(second.record, PropKind_Mat, {{"code", "M-2"}, {"revision", "3"}});
        root.appendChild(second);
    }
    void TearDown() override { SessionStore::instance()->setUserId(QString()); }

    BOMInfoNode root;
};

TEST_F(DetailRequest, DocumentsWithCodeAndRevisionRootFirst)
{
    // Both outputs start with content: other keys of the body stay, and paths are added after the
    // existing ones. D-3 is skipped because it has no revision, leaving the root at "0" and the
    // second child at "2".
    QJsonObject body{{"kept", 1}};
    QStringList paths{"earlier"};
    ASSERT_TRUE(CJsonParse::buildDocsDetailRequest(root, body, paths));
    EXPECT_EQ(compact(body), R"({"data":[{"code":"D-1","file":"1","id":"","revision":"A"},)"
                             R"({"code":"D-2","file":"1","id":"","revision":"B"}],"kept":1})");
    EXPECT_EQ(paths, QStringList({"earlier", "0", "2"}));
}

TEST_F(DetailRequest, MaterialsWithAndWithoutTheUsersOwn)
{
    QJsonObject body;
    QStringList paths;
    // With false, M-1 is dropped because its creator is the session user. M-2 has no creator and
    // still counts as someone else's.
    ASSERT_TRUE(CJsonParse::buildMatsDetailRequest(root, body, paths, false));
    EXPECT_EQ(compact(body), R"({"data":[{"code":"M-3","id":"","revision":"2"},{"code":"M-2","id":"","revision":"3"}]})");
    EXPECT_EQ(paths, QStringList({"1.1", "2"}));

    // Only the paths are cleared, since they are appended to. The body can be reused because data
    // is replaced, as the three entries below show.
    paths.clear();
    ASSERT_TRUE(CJsonParse::buildMatsDetailRequest(root, body, paths, true));
    EXPECT_EQ(compact(body), R"({"data":[{"code":"M-1","id":"","revision":"1"},{"code":"M-3","id":"","revision":"2"},)"
                             R"({"code":"M-2","id":"","revision":"3"}]})");
    EXPECT_EQ(paths, QStringList({"0", "1.1", "2"}));
}

TEST_F(DetailRequest, NoQualifyingNodeGivesAnEmptyArray)
{
    QJsonObject body;
    QStringList paths;
    // The search starts at the empty first child, whose only descendant has a document without
    // revision. That is still a success, with an empty array.
    ASSERT_TRUE(CJsonParse::buildDocsDetailRequest(*root.child(0), body, paths));
    EXPECT_EQ(compact(body), R"({"data":[]})");
    EXPECT_TRUE(paths.isEmpty());
}

struct IdCase {
    const char* name;
    QMap<QString, QString> properties;
    bool built;
};

class IdRequest : public testing::TestWithParam<IdCase> {};

TEST_P(IdRequest, NeedsCodeRevisionAndIdOfTheKind)
{
    // Documents go through buildDbomTreesRequest and materials through buildEBomListRequest, and
    // both must follow the same rule.
    for (const int kind : {int(PropKind_Doc), int(PropKind_Mat)}) {
        SCOPED_TRACE(kind);
        BOMInfo record;
        set(record, kind, GetParam().properties);
        // The other kind's id never serves.
        set(record, kind == PropKind_Doc ? PropKind_Mat : PropKind_Doc, {{"code", "X"}, {"revision", "X"}, {"id", "other"}});
        // The preset id shows that a refused build does not write to the object.
        QJsonObject object{{"id", "untouched"}};
        const bool built = kind == PropKind_Doc ? CJsonParse::buildDbomTreesRequest(record, object)
                                                : CJsonParse::buildEBomListRequest(record, object);
        EXPECT_EQ(built, GetParam().built);
        EXPECT_EQ(object.value("id").toString(), GetParam().built ? "id-9" : "untouched");
    }
}

// An id that is present but empty is refused just like a missing one.
INSTANTIATE_TEST_SUITE_P(
    Builders, IdRequest,
    testing::Values(IdCase{"Complete", {{"code", "C"}, {"revision", "A"}, {"id", "id-9"}}, true},
                    IdCase{"NoId", {{"code", "C"}, {"revision", "A"}}, false},
                    IdCase{"EmptyId", {{"code", "C"}, {"revision", "A"}, {"id", ""}}, false},
                    IdCase{"NoRevision", {{"code", "C"}, {"id", "id-9"}}, false},
                    IdCase{"NoCode", {{"revision", "A"}, {"id", "id-9"}}, false}),
    CaseName());

} // namespace
