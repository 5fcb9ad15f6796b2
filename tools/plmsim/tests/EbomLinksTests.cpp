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
        ASSERT_TRUE(parseJson(m_links->submit(body), reply));
        EXPECT_EQ(compactJson(reply["code"]), "400") << body;
    }
}

// One line below the gearbox (m-2001), or below the housing (m-1002) when
// the line is wrapped in it.
std::string submission(const std::string& line, bool belowHousing = false)
{
    const std::string housing = R"({"id":"m-1002","action":"non","children":[)" + line + "]}";
    return R"({"data":[{"id":"m-2001","action":"non","children":[)" + (belowHousing ? housing : line) + "]}]}";
}

std::string lineOf(const char* action, const char* child, const char* linkId, const char* amount)
{
    return std::string(R"({"id":")") + child + R"(","code":"x","action":")" + action + R"(","attrs":{"amount":")"
        + amount + R"(","id":")" + linkId + R"("},"children":[]})";
}

TEST_F(EbomLinksTest, SubmittedLinesChangeTheLinks)
{
    struct Case {
        const char* name;
        std::string body;
        const char* refusal;  // "<missing>": applied
        const char* pointer;  // then, in the gearbox's links
        const char* expected;
    };
    const Case cases[] = {
        {"an added line", submission(lineOf("add", "m-1003", "", "4")), "<missing>", "/data/0/children/2/amount", "4"},
        {"with a new link id", submission(lineOf("add", "m-1003", "", "4")), "<missing>", "/data/0/children/3/bomLinkId", "bl-sub-2"},
        {"an updated line", submission(lineOf("update", "m-1001", "bl-2001-1", "7")), "<missing>", "/data/0/children/0/amount", "7"},
        {"a deleted line", submission(lineOf("delete", "m-1002", "bl-2001-2", "")), "<missing>", "/data/0/childrenCount", "3"},
        {"nothing to do", submission(lineOf("non", "m-1001", "", "9")), "<missing>", "/data/0/children/0/amount", "7"},
        {"an unknown material", submission(lineOf("add", "m-0", "", "1")), "no such material", "/data/0/childrenCount", "3"},
        {"an unknown link", submission(lineOf("update", "m-1001", "bl-0", "1")), "no such link", "/data/0/childrenCount", "3"},
        {"a link of another parent", submission(lineOf("delete", "m-1001", "bl-2001-1", ""), true),
         "a link of another parent", "/data/0/childrenCount", "3"},
    };
    for (const Case& c : cases) {
        const std::string reply = m_links->submit(c.body);
        EXPECT_EQ(textAt(reply, "/data/failed/0/message"), c.refusal) << c.name;
        EXPECT_EQ(at("m-2001", c.pointer), c.expected) << c.name;
    }
}

} // namespace
