/*
 * Checks both forms of XmlParser::Load: one takes only a path and reports failure by its result,
 * the other also takes a callback that receives a message for the user. Temporary files serve as
 * input, and a small subclass shows the root element's name. The tests also fix what a failed load
 * leaves behind in the path, the document and the error text.
 */
#include "shared/locale/XmlParser.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Exposes the root for checks.
class ProbeParser : public XmlParser {
public:
    // "(none)" stands for a parser without a root element, so tests can compare a failed load
    // without touching a null element.
    std::string rootName() const { return documentElement() ? documentElement()->name() : "(none)"; }
};

using Messages = std::vector<std::pair<std::string, std::string>>;

// The returned callback holds a reference to the list, so the list has to outlive every call made
// through it.
XmlParser::Notice recorder(Messages& messages)
{
    return [&messages](const std::string& caption, const std::string& text) { messages.emplace_back(caption, text); };
}

TEST(XmlParser, PluginFormLoadsAndKeepsThePath)
{
    const kelto::testing::TempDir folder;
    // The file starts with the three-byte UTF-8 mark, which the parser has to accept before the
    // XML declaration.
    const std::string path = folder.write("a.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>");
    ProbeParser parser;
    EXPECT_TRUE(parser.Load(path));
    EXPECT_EQ(parser.path(), path);
    EXPECT_EQ(parser.rootName(), "root");
    EXPECT_EQ(parser.loadError(), "");
}

TEST(XmlParser, PluginFormRefusesAnEmptyPathWithoutTouchingTheDocument)
{
    const kelto::testing::TempDir folder;
    const std::string path = folder.write("a.xml", "<root/>");
    ProbeParser parser;
    ASSERT_TRUE(parser.Load(path));
    // An empty path is turned away before any state changes: path and root still belong to the
    // first load.
    EXPECT_FALSE(parser.Load(""));
    EXPECT_EQ(parser.path(), path);
    EXPECT_EQ(parser.rootName(), "root");
}

TEST(XmlParser, PluginFormFailsSilentlyOnAMalformedFile)
{
    const kelto::testing::TempDir folder;
    // The open element is never closed, so the closing root tag does not match.
    const std::string path = folder.write("bad.xml", "<root><open></root>");
    ProbeParser parser;
    EXPECT_FALSE(parser.Load(path));
    // Unlike an empty path, a file that fails to parse does replace the stored path, and no root
    // is left.
    EXPECT_EQ(parser.path(), path);
    EXPECT_EQ(parser.rootName(), "(none)");
    EXPECT_NE(parser.loadError().find("at offset"), std::string::npos) << parser.loadError();
}

TEST(XmlParser, UpdaterFormTellsTheUserWhichFileDidNotLoad)
{
    const kelto::testing::TempDir folder;
    // Only the path is made and no file is written to it, so the load fails because the file is
    // missing.
    const std::string path = folder.file("UpdateConfig.xml");
    Messages messages;
    ProbeParser parser;
    EXPECT_FALSE(parser.Load(path, recorder(messages)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "提示");
    EXPECT_EQ(messages[0].second, "请检测XML配置格式与路径是否正确，XML加载器无法加载该文件。\n文件：" + path);
    EXPECT_EQ(parser.path(), path);
}

TEST(XmlParser, UpdaterFormHasNoGuardForAnEmptyPath)
{
    Messages messages;
    ProbeParser parser;
    // The same call without a callback would return early. Here the load is attempted and the
    // message goes out with nothing after its last colon.
    EXPECT_FALSE(parser.Load("", recorder(messages)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "请检测XML配置格式与路径是否正确，XML加载器无法加载该文件。\n文件：");
}

TEST(XmlParser, UpdaterFormLoadsWithoutAMessage)
{
    const kelto::testing::TempDir folder;
    Messages messages;
    ProbeParser parser;
    EXPECT_TRUE(parser.Load(folder.write("UpdateConfig.xml", "<root><groups/></root>"), recorder(messages)));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(parser.rootName(), "root");
}

} // namespace
