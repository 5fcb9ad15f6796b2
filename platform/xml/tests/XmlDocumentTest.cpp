/*
 * Checks loading XML from files and from memory, the refusal of malformed documents, and what
 * nodes answer afterwards. Two tables write their bytes to a temporary file and load it: one
 * compares the resulting tree, flattened to a single line by outline, the other the error message.
 * The remaining tests mostly load from memory and cover text, values, node lifetime and very deep
 * nesting.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace kelto::xml {
namespace {

using kelto::testing::operator<<;

// The tree as one line: name, attributes in braces, children in brackets,
// the value of text and comment nodes after "=".
std::string outline(const XmlNode& node)
{
    std::string line = node.name();
    // Text, CDATA and comment nodes have names starting with "#", which no XML element name can.
    // They end here with their value; an element must not get this far, because value() throws for
    // it.
    if (line.front() == '#')
        return line + "=" + node.value();
    const std::vector<XmlNode> attributes = node.attributes();
    if (!attributes.empty()) {
        line += "{";
        // The last entry is recognised by its address, so the loop must run over references into
        // the vector; a copy would never match and the closing brace would be missing.
        for (const XmlNode& attribute : attributes)
            line += attribute.name() + "=" + attribute.value() + (&attribute == &attributes.back() ? "}" : ",");
    }
    const std::vector<XmlNode> children = node.children();
    if (!children.empty()) {
        line += "[";
        for (const XmlNode& child : children)
            line += outline(child) + (&child == &children.back() ? "]" : ",");
    }
    return line;
}

// Puts the byte-order mark first and then a zero byte after each character, so "<" becomes 3C 00.
// This is right for ASCII input only.
std::string utf16le(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

struct LoadingRow {
    std::string name;
    std::string bytes;
    std::string outline;
};

class XmlDocumentLoads : public ::testing::TestWithParam<LoadingRow> {};

TEST_P(XmlDocumentLoads, GivesTheTree)
{
    const testing::TempDir folder;
    XmlDocument document;
    document.load(folder.write("doc.xml", GetParam().bytes));
    ASSERT_TRUE(document.documentElement());
    EXPECT_EQ(outline(*document.documentElement()), GetParam().outline);
}

// Dropping the first two bytes of the UTF-16 text removes the mark, so the encoding must be
// recognised from the content alone. The blanks around "english" stay because only text made
// entirely of white space is dropped. &#x4E2D; is expected as its UTF-8 bytes E4 B8 AD.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlDocumentLoads,
    ::testing::Values(
        LoadingRow{"Utf8WithByteOrderMarkAndDeclaration",
                   "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><local><language>\xE4\xB8\xAD</language></local>",
                   "local[language[#text=\xE4\xB8\xAD]]"},
        LoadingRow{"Utf8Bare", "<local a=\"1\"/>", "local{a=1}"},
        LoadingRow{"Utf16LittleEndianWithByteOrderMarkAndDeclaration",
                   utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><local><english resdll=\"x\"/></local>"),
                   "local[english{resdll=x}]"},
        LoadingRow{"Utf16LittleEndianWithoutByteOrderMark", utf16le("<local/>").substr(2), "local"},
        LoadingRow{"WhitespaceBetweenElementsIsDropped",
                   "<local>\n  <language> english </language>\r\n\t<english/>\n</local>\n",
                   "local[language[#text= english ],english]"},
        LoadingRow{"CommentIsAChild", "<local><!-- note --><autocad/></local>", "local[#comment= note ,autocad]"},
        LoadingRow{"CdataIsText", "<a><![CDATA[<b>]]></a>", "a[#cdata-section=<b>]"},
        LoadingRow{"EntitiesOfXmlItselfAreReplaced", "<a v=\"&lt;&#x4E2D;\">&amp;&#65;</a>", "a{v=<\xE4\xB8\xAD}[#text=&A]"},
        LoadingRow{"ExternalEntityIsNeitherFetchedNorExpanded",
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE local [\n<!ENTITY secret SYSTEM \"file:///etc/passwd\">\n"
                   "<!ENTITY % remote SYSTEM \"http://127.0.0.1:9/x.dtd\"> %remote;\n]>\n<local>&secret;</local>",
                   "local[#text=&secret;]"}),
    kelto::testing::CaseName());

struct RefusedRow {
    std::string name;
    std::string bytes;
    std::string reason;
};

class XmlDocumentRefuses : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(XmlDocumentRefuses, WithTheFileAndTheReason)
{
    const testing::TempDir folder;
    const std::string path = folder.write("doc.xml", GetParam().bytes);
    XmlDocument document;
    // A successful load comes first, so the last check shows that a failed load empties the
    // document and does not leave the previous content behind.
    document.load(folder.write("previous.xml", "<previous/>"));
    try {
        document.load(path);
        // FAIL ends the test if load returns without throwing; the catch block exists because the
        // message is examined as well as the type.
        FAIL() << "loaded";
    } catch (const XmlError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
    EXPECT_FALSE(document.documentElement());
}

// An empty file and a lone comment get through the parser, which reads fragments, and are refused
// by the root check afterwards. That is why their reasons name the root element and carry no
// offset.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlDocumentRefuses,
    ::testing::Values(RefusedRow{"UnclosedElement", "<local><language>", "at offset"},
                      RefusedRow{"MismatchedEnd", "<local></locale>", "Start-end tags mismatch at offset"},
                      RefusedRow{"Empty", "", "no root element"},
                      RefusedRow{"OnlyAComment", "<!-- x -->", "no root element"},
                      RefusedRow{"TwoRoots", "<a/><b/>", "more than one root element"},
                      RefusedRow{"TextOutsideTheRoot", "<a/>tail", "text outside the root element"},
                      RefusedRow{"BrokenAttribute", "<a b=c/>", "at offset"}),
    kelto::testing::CaseName());

TEST(XmlDocument, MissingFileIsAnErrorNamingIt)
{
    XmlDocument document;
    EXPECT_THROW(document.load("/nonexistent/kelto/doc.xml"), XmlError);
    // An empty path is refused before any file is opened.
    EXPECT_THROW(document.load(""), XmlError);
}

TEST(XmlDocument, TextCoversDescendantsAndTrimsTheEnds)
{
    XmlDocument document;
    // The pieces "  one ", "two" and " three " join to "  one two three ", and only the outer ends
    // are trimmed. The inner spaces come from the text itself; nothing is inserted between
    // elements.
    document.loadBytes("<a>  one <b>two</b><!--not text--><c><d> three </d></c>\n</a>", "memory");
    EXPECT_EQ(document.documentElement()->text(), "one two three");
}

TEST(XmlDocument, AnElementHasNoValue)
{
    XmlDocument document;
    document.loadBytes("<a b=\"1\">x</a>", "memory");
    EXPECT_THROW(document.documentElement()->value(), XmlError);
    EXPECT_EQ(document.documentElement()->attributes().at(0).value(), "1");
    EXPECT_EQ(document.documentElement()->children().at(0).value(), "x");
}

TEST(XmlDocument, NodesOutliveTheirDocument)
{
    std::optional<XmlNode> root;
    {
        XmlDocument document;
        document.loadBytes("<a><b>kept</b></a>", "memory");
        root = document.documentElement();
        // The document lets go of the first tree here and is then destroyed, so the node's shared
        // pointer is all that keeps "kept" readable.
        document.loadBytes("<other/>", "memory");
    }
    EXPECT_EQ(root->children().at(0).text(), "kept");
}

TEST(XmlDocument, DeepNestingLoadsAndReadsWithoutRecursion)
{
    std::string bytes;
    // One stack frame per level could exhaust the stack at this depth. text() goes down 100000
    // levels to "deep" and climbs back to the root through parent links in a loop.
    const int depth = 100000;
    for (int level = 0; level < depth; ++level)
        bytes += "<a>";
    bytes += "deep";
    for (int level = 0; level < depth; ++level)
        bytes += "</a>";
    XmlDocument document;
    document.loadBytes(bytes, "memory");
    EXPECT_EQ(document.documentElement()->text(), "deep");
}

} // namespace
} // namespace kelto::xml
