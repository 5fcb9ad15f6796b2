// The replies of plmsim's read-only routes, made in-process from the recorded replies.
#include "tools/plmsim/Json.h"
#include "tools/plmsim/RecordReplies.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

#include <rapidjson/pointer.h>

using namespace kelto::plmsim;
using Records = RecordReplies::Records;

namespace {

// Gives strings unquoted and every other value as compact JSON, so a numeric 400 and the string
// "400" both compare equal to "400". A pointer that resolves to nothing gives "<missing>", which
// keeps an absent member distinct from an empty object, "{}".
std::string textAt(const rapidjson::Value& root, const char* pointer)
{
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(root);
    if (!value)
        return "<missing>";
    return value->IsString() ? value->GetString() : compactJson(*value);
}

// Loads the recorded replies and the class trees from the source folder anew for each test, so the
// expected ids and codes below depend on those data files.
class RecordRepliesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_catalog.load(kelto::testing::sourceDir() + "/tools/plmsim/data/replies", error)) << error;
        // The store is built from the catalog, so the load has to succeed first; the ASSERT above
        // leaves SetUp before an unloaded catalog can be used.
        m_store = std::make_unique<RecordStore>(m_catalog);
        rapidjson::Document classes;
        ASSERT_TRUE(readJsonFile(kelto::testing::sourceDir() + "/tools/plmsim/data/classify.json", classes, error))
            << error;
        // The two class trees are passed by position, "psdm" first and "gds" second, so swapping
        // them would still compile.
        m_replies = std::make_unique<RecordReplies>(
            m_catalog, *m_store,
            RecordReplies::Classes{ClassPaths(memberOf(classes, "psdm")), ClassPaths(memberOf(classes, "gds"))});
    }

    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a
    // parse failure the test is marked failed but carries on with the document as it stands.
    rapidjson::Document parsed(const std::string& reply)
    {
        rapidjson::Document document;
        EXPECT_TRUE(parseJson(reply, document)) << reply;
        return document;
    }

    // Declaration order matters: members are destroyed in reverse, so the replies go before the
    // store and the catalog they were built from.
    ReplyCatalog m_catalog;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<RecordReplies> m_replies;
};

TEST_F(RecordRepliesTest, DetailListsKeepOneElementPerRequestedItemInOrder)
{
    const std::string request = R"({"data":[{"code":"P-1001","revision":"A","id":""},)"
                                R"({"code":"P-9999","revision":"A","id":""},{"code":"A-2001","revision":"B","id":""}]})";
    // The middle item, P-9999, is unknown. It must yield an empty object at index 1 rather than be
    // dropped, or A-2001 would move from index 2 to 1 and callers matching by position would
    // misread it.
    const rapidjson::Document materials = parsed(m_replies->detailList(Records::Materials, request));
    // ASSERT stops the test here on a wrong count, before the elements are looked up.
    ASSERT_EQ(materials["data"].Size(), 3u);
    EXPECT_EQ(textAt(materials, "/data/0/id"), "m-1001");
    EXPECT_EQ(textAt(materials, "/data/1"), "{}") << "an unknown material keeps its place";
    EXPECT_EQ(textAt(materials, "/data/2/id"), "m-2001");

    const std::string documentRequest = R"({"data":[{"code":"DWG-3002","revision":"A"},{"code":"DWG-3001","revision":"Z"},)"
                                        R"({"code":"DWG-3001","revision":"A"}]})";
    // Documents mark each element with a state, so a miss reads "failed" instead of being empty.
    // DWG-3001 is asked for twice: revision Z fails and A succeeds, which shows that the code
    // alone is not enough for a match.
    const rapidjson::Document documents = parsed(m_replies->detailList(Records::Documents, documentRequest));
    ASSERT_EQ(documents["data"].Size(), 3u);
    EXPECT_EQ(textAt(documents, "/data/0/state"), "success");
    EXPECT_EQ(textAt(documents, "/data/0/id"), "d-3002");
    EXPECT_EQ(textAt(documents, "/data/1"), R"({"state":"failed"})");
    EXPECT_EQ(textAt(documents, "/data/2/docFileList/0/fileType"), "2");
}

TEST_F(RecordRepliesTest, AnswersEveryRequestWithAReplyOrARefusal)
{
    // Each row holds one request, the JSON pointer to look at in its reply and the text expected
    // there.
    struct Case {
        const char* name;
        std::function<std::string(const RecordReplies&)> ask;
        std::string pointer;
        std::string expected;
    };
    const Case cases[] = {
        {"known material", [](const RecordReplies& r) { return r.detail(Records::Materials, "P-1002", "A"); },
         "/data/lockedby_userName", "reviewer02"},
        {"unknown material", [](const RecordReplies& r) { return r.detail(Records::Materials, "P-1002", "B"); },
         "/data", "{}"},
        {"class page", [](const RecordReplies& r) {
             // With one record per page, a total of 2 pages means the class holds two materials.
             return r.classPage(Records::Materials, R"({"classifyTopId":"mc-120","curPageNum":2,"pageRecordNum":1})");
         }, "/data/totalPageNum", "2"},
        {"class page rows have no lists", [](const RecordReplies& r) {
             return r.classPage(Records::Documents, R"({"classifyTopId":"dc-120"})");
         }, "/data/record/0/docFileList", "<missing>"},
        {"conditions", [](const RecordReplies& r) {
             // Both conditions must hold: a code starting with "P-" and class mc-120. Index 1 is
             // the second match, P-1003.
             return r.conditionPage(Records::Materials, R"({"baseReqDto":{"condition":{"commonVOs":[)"
                                    R"({"compareLogic":"leftlike","itemName":"code","value1":"P-"},)"
                                    R"({"compareLogic":"eq","itemName":"partclassid","value1":"mc-120"}]},)"
                                    R"("page":{"pageIndex":1,"pageSize":50}}})");
         }, "/data/recordList/1/code", "P-1003"},
        {"unsupported condition", [](const RecordReplies& r) {
             // An operator that is not supported is refused with code 400 in the reply body, not
             // answered with an unfiltered list.
             return r.conditionPage(Records::Documents, R"({"baseReqDto":{"condition":{"commonVOs":[)"
                                    R"({"compareLogic":"between","itemName":"code","value1":"A"}]}}})");
         }, "/code", "400"},
        {"named reply", [](const RecordReplies& r) { return r.named("ref-meta", "ref_unit", "none"); },
         "/data/refEntity/cTpltype", "table"},
        {"detail list without data", [](const RecordReplies& r) { return r.detailList(Records::Materials, "{}"); },
         "/code", "400"},
        {"body not JSON", [](const RecordReplies& r) { return r.classPage(Records::Documents, "topdocs"); }, "/code",
         "400"},
    };
    // Every reply goes through parsed(), so refusals must be valid JSON too.
    for (const Case& c : cases) {
        const rapidjson::Document reply = parsed(c.ask(*m_replies));
        EXPECT_EQ(textAt(reply, c.pointer.c_str()), c.expected) << c.name;
    }
    // An unknown name returns the caller's fallback unchanged. It is compared directly because the
    // bare word none is not JSON and would fail in parsed().
    EXPECT_EQ(m_replies->named("ref-meta", "ref_none", "none"), "none");
}

// Loading must fail as a whole when one reply is malformed, lacks the key it is looked up by, or
// repeats another's key.
TEST(ReplyCatalog, RefusesFoldersItCannotServe)
{
    struct Case {
        const char* name;
        const char* file;
        const char* content;
    };
    const Case cases[] = {
        {"not JSON", "fixed/a.json", "{\"code\": 200,"},
        {"not an object", "fixed/a.json", "[]"},
        {"material without code", "materials/a.json", R"({"code":200,"data":{"revision":"A"}})"},
        {"tree without root id", "ebom-trees/a.json", R"({"code":200,"data":[]})"},
    };
    for (const Case& c : cases) {
        // A new folder and catalog for each case keep one bad file from causing the next case's
        // failure.
        kelto::testing::TempDir folder;
        folder.write(c.file, c.content);
        ReplyCatalog catalog;
        std::string error;
        EXPECT_FALSE(catalog.load(folder.path(), error)) << c.name;
        // The error has to contain the file's path relative to the folder, such as "fixed/a.json",
        // so that the bad reply can be found.
        EXPECT_NE(error.find(c.file), std::string::npos) << c.name << ": " << error;
    }
    // The file names differ but both hold code D, revision A, so the clash is in the content's
    // key, not in the path.
    kelto::testing::TempDir twins;
    twins.write("documents/a.json", R"({"data":{"code":"D","revision":"A"}})");
    twins.write("documents/b.json", R"({"data":{"code":"D","revision":"A"}})");
    ReplyCatalog catalog;
    std::string error;
    EXPECT_FALSE(catalog.load(twins.path(), error)) << "two replies for one document";
}

} // namespace
