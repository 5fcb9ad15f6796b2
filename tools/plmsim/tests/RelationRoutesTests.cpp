// The material–document relations of plmsim, made in-process from the recorded replies.
#include "tools/plmsim/RelationRoutes.h"

#include "RecordedDataTest.h"

using namespace kelto::plmsim;

namespace {

class RelationRoutesTest : public RecordedDataTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the routes are built on the catalog and the store it
        // prepares.
        RecordedDataTest::SetUp();
        m_relations = std::make_unique<RelationRoutes>(m_catalog, *m_store);
    }

    static std::string at(const std::string& reply, const char* pointer) { return textAt(reply, pointer); }

    // Reads the codes by index and joins them with a space in reply order, so comparing the result
    // checks the order of the documents too. The loop has no other bound than "<missing>", and a
    // material without a success entry gives an empty string.
    std::string relatedCodes(const std::string& materialId)
    {
        const std::string reply = m_relations->relatedDocuments(R"({"data":[{"id":")" + materialId + R"("}]})");
        std::string codes;
        for (int i = 0;; ++i) {
            const std::string code = at(reply, ("/data/success/0/docs/" + std::to_string(i) + "/code").c_str());
            if (code == "<missing>")
                return codes;
            codes += (codes.empty() ? "" : " ") + code;
        }
    }

    // Makes one element of the "data" list; the caller adds the list's brackets. Just the two ids
    // vary, the codes and revisions are fillers.
    static std::string pair(const char* material, const char* document)
    {
        return std::string(R"({"devPart":{"id":")") + material + R"(","code":"c","revision":"A"},"doc":{"id":")"
            + document + R"(","code":"c","revision":"A","version":"1"}})";
    }

    std::unique_ptr<RelationRoutes> m_relations;
};

TEST_F(RelationRoutesTest, RecordedRelationsAreServedWithTheStoredDocumentsAndTheirFiles)
{
    EXPECT_EQ(relatedCodes("m-2001"), "DWG-3001 MDL-4001");
    const std::string reply = m_relations->relatedDocuments(R"({"data":[{"id":"m-2001"}]})");
    EXPECT_EQ(at(reply, "/data/success/0/code"), "A-2001");
    EXPECT_NE(at(reply, "/data/success/0/docs/0/docFileList/0/name"), "<missing>");
    EXPECT_NE(at(reply, "/data/success/0/docs/0/shadow"), "<missing>");
}

TEST_F(RelationRoutesTest, RelationsCountRefusalsAndAreStoredOnce)
{
    struct Case {
        const char* name;
        std::string body;
        const char* successCount;
        const char* failedCount;
    };
    // The rows run in order against the same routes, so the second repeats a pair the first has
    // stored and must still count as a success.
    const Case cases[] = {
        {"a stored material and document", "{\"data\":[" + pair("m-1003", "d-3001") + "]}", "1", "0"},
        {"the same pair again", "{\"data\":[" + pair("m-1003", "d-3001") + "]}", "1", "0"},
        {"an unknown document", "{\"data\":[" + pair("m-1003", "d-0") + "]}", "0", "1"},
        {"an unknown material beside a known pair",
         "{\"data\":[" + pair("m-0", "d-3001") + "," + pair("m-1003", "d-4001") + "]}", "1", "1"},
        {"an element without ids", R"({"data":[{"devPart":"m-1003"}]})", "0", "1"},
    };
    for (const Case& c : cases) {
        const std::string reply = m_relations->relate(c.body);
        // Refused elements show in the counts alone: the reply's code stays 200 even when nothing
        // was related.
        EXPECT_EQ(at(reply, "/code"), "200") << c.name;
        EXPECT_EQ(at(reply, "/data/success/successCount"), c.successCount) << c.name;
        EXPECT_EQ(at(reply, "/data/success/failedCount"), c.failedCount) << c.name;
    }
    // DWG-3001 was related twice and is listed once; MDL-4001 was stored although its neighbour in
    // the same body failed.
    EXPECT_EQ(relatedCodes("m-1003"), "DWG-3001 MDL-4001");
}

TEST_F(RelationRoutesTest, MalformedBodiesAreRefusedAndUnknownMaterialsListedAsFailed)
{
    EXPECT_EQ(at(m_relations->relate("data"), "/code"), "400");
    // Valid JSON is not enough: here "data" is an object instead of a list, and below the whole
    // body is a list.
    EXPECT_EQ(at(m_relations->relate(R"({"data":{}})"), "/code"), "400");
    EXPECT_EQ(at(m_relations->relatedDocuments("[]"), "/code"), "400");
    const std::string reply = m_relations->relatedDocuments(R"({"data":[{"id":"m-1002"},{"id":"m-0","code":"X"}]})");
    EXPECT_EQ(at(reply, "/data/success"), "[]") << "a material without documents has nothing to list";
    // The unknown material was asked second but is the first failed entry, so m-1002, known but
    // without documents, was not counted as failed.
    EXPECT_EQ(at(reply, "/data/failed/0/code"), "X");
}

} // namespace
