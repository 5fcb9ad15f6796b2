// The trees of the download pages, made in-process from plmsim's recorded state.
#include "tools/plmsim/BomTrees.h"
#include "tools/plmsim/EbomLinks.h"
#include "tools/plmsim/RelationRoutes.h"

#include "RecordedDataTest.h"

using namespace kelto::plmsim;

namespace {

using Kind = RecordStore::Kind;

class BomTreesTest : public RecordedDataTest {
protected:
    void SetUp() override
    {
        RecordedDataTest::SetUp();
        std::string error;
        ASSERT_TRUE(readJsonFile(kelto::testing::sourceDir() + "/tools/plmsim/data/lifecycle.json", m_lifecycle, error))
            << error;
        m_links = std::make_unique<EbomLinks>(m_catalog, *m_store);
        m_relations = std::make_unique<RelationRoutes>(m_catalog, *m_store);
        m_trees = std::make_unique<BomTrees>(m_lifecycle, *m_store, *m_links, *m_relations);
    }

    std::string materials(const char* id, const char* rule)
    {
        return m_trees->materialTree(std::string(R"({"data":[{"depth":-1,"id":")") + id + R"(","loadVer":")" + rule
                                     + R"("}]})");
    }

    std::string documents(const char* id, const char* rule)
    {
        return m_trees->documentTree(std::string(R"({"topdocs":[{"depth":0,"file":1,"id":")") + id
                                     + R"(","loadVer":")" + rule + R"("}]})");
    }

    // A newer revision of a stored object, in the state given.
    void addRevision(Kind kind, const char* code, const char* revision, const char* stateMember, const char* state,
                     const char* templateMember, const char* templateId)
    {
        rapidjson::Document object(rapidjson::kObjectType);
        auto& allocator = object.GetAllocator();
        setTextMember(object, "id", std::string("new-") + code + revision, allocator);
        setTextMember(object, "code", code, allocator);
        setTextMember(object, "revision", revision, allocator);
        setTextMember(object, templateMember, templateId, allocator);
        setTextMember(object, stateMember, state, allocator);
        m_store->add(kind, std::move(object), {"u-1001", "designer01"});
    }

    void relate(const char* material, const char* document)
    {
        const std::string body = std::string(R"({"data":[{"devPart":{"id":")") + material + R"("},"doc":{"id":")"
            + document + R"("}}]})";
        ASSERT_EQ(textAt(m_relations->relate(body), "/data/success/successCount"), "1");
    }

    struct Case {
        const char* name;
        const char* pointer;
        const char* expected;
    };

    static void expectAll(const std::string& reply, std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(textAt(reply, c.pointer), c.expected) << c.name << "\n" << reply;
    }

    rapidjson::Document m_lifecycle;
    std::unique_ptr<EbomLinks> m_links;
    std::unique_ptr<RelationRoutes> m_relations;
    std::unique_ptr<BomTrees> m_trees;
};

TEST_F(BomTreesTest, TheMaterialTreeFollowsTheStoredLinksWithTheirLines)
{
    expectAll(materials("m-2001", "latest"), {
        {"the root as stored", "/data/0/code", "A-2001"},
        {"its links", "/data/0/childrenCount", "2"},
        {"a child with its line", "/data/0/children/0/code", "P-1001"},
        {"the line's amount", "/data/0/children/0/amount", "2"},
        {"the line's id", "/data/0/children/0/bomId", "bl-2001-1"},
        {"a leaf", "/data/0/children/0/childrenCount", "0"},
        {"a grandchild", "/data/0/children/1/children/0/code", "P-1003"},
        {"the root has no line", "/data/0/bomId", "<missing>"},
    });
}

TEST_F(BomTreesTest, VersionRulesTakeTheLatestOrTheLatestPublishedRevision)
{
    addRevision(Kind::Materials, "P-1001", "B", "lifecyclestate", "st-mat-draft", "lifecycletempid", "lct-mat-std");
    addRevision(Kind::Documents, "DWG-3002", "B", "lctemplate_attribute_id", "st-doc-draft", "lctemplate_id",
                "lct-doc-std");
    expectAll(materials("m-2001", "latest"), {{"the newest revision of a child", "/data/0/children/0/revision", "B"}});
    expectAll(materials("m-1001", "publish"), {{"the released revision", "/data/0/revision", "A"}});
    expectAll(materials("m-1001", "latest"), {{"the newest revision of the root", "/data/0/revision", "B"}});
    expectAll(materials("m-2001", "publish"), {{"a root never published", "/code", "404"}});
    expectAll(documents("d-3001", "lv"), {{"the newest child revision", "/data/0/children/0/revision", "B"}});
    expectAll(documents("d-3002", "lrv"), {
        {"the released document", "/data/0/revision", "A"},
        {"its other revisions", "/data/0/docRvisionHisList/0/revision", "B"},
    });
    expectAll(documents("d-3001", "lrv"), {{"a draft root", "/code", "404"}});
}

TEST_F(BomTreesTest, TheDocumentTreeHoldsTheRootsFilesAndTheDocumentsOfTheChildMaterials)
{
    expectAll(documents("d-3001", "lv"), {
        {"the root as stored", "/data/0/code", "DWG-3001"},
        {"its files", "/data/0/docFileList/0/fileType", "2"},
        {"its shadow files", "/data/0/shadow/0/format", "pdf"},
        {"no other revision", "/data/0/docRvisionHisList", "[]"},
        {"the drive shaft's drawing", "/data/0/children/0/code", "DWG-3002"},
        {"children come without files", "/data/0/children/0/docFileList", "<missing>"},
        {"one child", "/data/0/childrenCount", "1"},
    });
}

TEST_F(BomTreesTest, ADocumentIsListedOnceAndNeverBelowItself)
{
    relate("m-1002", "d-3002");  // reached through two child materials
    relate("m-2001", "d-3002");  // a document below itself
    expectAll(documents("d-3001", "lv"), {
        {"once below its parent", "/data/0/childrenCount", "1"},
        {"not below itself", "/data/0/children/0/childrenCount", "0"},
    });
}

TEST_F(BomTreesTest, MalformedOrUnknownRequestsAreRefused)
{
    expectAll(m_trees->materialTree("[]"), {{"not an object", "/code", "400"}});
    expectAll(m_trees->materialTree(R"({"data":[]})"), {{"no item", "/code", "400"}});
    expectAll(m_trees->documentTree(R"({"topdocs":["d-3001"]})"), {{"item not an object", "/code", "400"}});
    expectAll(materials("m-0", "latest"), {{"unknown material", "/code", "404"}});
    expectAll(documents("d-0", "lv"), {{"unknown document", "/code", "404"}});
}

} // namespace
