// The EBOM links of plmsim, made in-process from the recorded replies.
#include "tools/plmsim/EbomLinks.h"

#include "RecordedDataTest.h"

using namespace kelto::plmsim;

namespace {

class EbomLinksTest : public RecordedDataTest {
protected:
    void SetUp() override
    {
        RecordedDataTest::SetUp();
        m_links = std::make_unique<EbomLinks>(m_catalog, *m_store);
    }

    std::string at(const std::string& parentId, const char* pointer)
    {
        return textAt(m_links->directChildren(R"({"data":[{"depth":1,"id":")" + parentId + R"(","loadVer":"latest"}]})"),
                      pointer);
    }

    std::unique_ptr<EbomLinks> m_links;
};

TEST_F(EbomLinksTest, DirectLinksComeFromTheRecordedChildrenAndTreeLines)
{
    struct Case {
        const char* name;
        const char* parent;
        const char* pointer;
        const char* expected;
    };
    const Case cases[] = {
        {"the parent first", "m-2001", "/data/0/code", "A-2001"},
        {"its links, each once", "m-2001", "/data/0/childrenCount", "2"},
        {"a link entry", "m-2001", "/data/0/children/1/bomLinkId", "bl-2001-2"},
        {"the child's id", "m-2001", "/data/0/children/1/id", "m-1002"},
        {"the parent's id", "m-2001", "/data/0/children/1/fromPartId", "m-2001"},
        {"the child's stored fields", "m-2001", "/data/0/children/1/code", "P-1002"},
        {"the line's amount", "m-2001", "/data/0/children/0/amount", "2"},
        {"a line of a recorded tree", "m-1002", "/data/0/children/0/bomLinkId", "bl-1002-1"},
        {"made by the submission", "m-1002", "/data/0/children/0/source_type", "2"},
        {"a material without links", "m-1003", "/data/0/childrenCount", "0"},
        {"an unknown material", "m-0", "/code", "404"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.parent, c.pointer), c.expected) << c.name;
}

TEST_F(EbomLinksTest, MalformedBodiesAreRefused)
{
    for (const char* body : {"data", "{}", R"({"data":[]})", R"({"data":[1]})"}) {
        rapidjson::Document reply;
        ASSERT_TRUE(parseJson(m_links->directChildren(body), reply));
        EXPECT_EQ(compactJson(reply["code"]), "400") << body;
    }
}

} // namespace
