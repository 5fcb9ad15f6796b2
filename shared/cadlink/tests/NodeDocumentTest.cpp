// Node documents as the plug-ins write and read them: golden texts, and what
// a reader makes of documents a client or a hostile peer may send.
#include "shared/cadlink/CadNode.h"
#include "shared/cadlink/CadNodeList.h"
#include "shared/cadlink/CadNodeReader.h"
#include "shared/cadlink/CadNodeWriter.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Sets no field but "CAD_name", so the other three names come out empty when the node is written.
CadNode node(const std::string& name, const CadNode::TextMap& properties = {})
{
    CadNode made;
    made.fields["CAD_name"] = name;
    made.properties = properties;
    return made;
}

// Entries follow the byte order of their keys, which is why "CAD_NodeType" stands before
// "CAD_name" in the expected texts: 'N' is 0x4E and 'n' is 0x6E.
std::string mapText(const CadNode::TextMap& map)
{
    std::string text;
    for (const auto& [key, value] : map)
        text += (text.empty() ? "" : ",") + key + "=" + value;
    return text;
}

// What a reader filled in, every map and child, on one line.
std::string describe(const CadNode& read)
{
    std::string text = "(" + mapText(read.fields);
    // The fields' place is kept even when there are none, while the other two maps show up only
    // when filled. A node with nothing but the property qty=4 reads "( prop:qty=4)", with the
    // space after the bracket.
    if (!read.relFilePaths.empty())
        text += " rel:" + mapText(read.relFilePaths);
    if (!read.properties.empty())
        text += " prop:" + mapText(read.properties);
    for (std::int32_t i = 0; i < read.childCount(); ++i)
        text += " " + describe(read.child(i));
    return text + ")";
}

// Joins the nodes without a separator, as their brackets already part them: two named nodes give
// "[(CAD_name=old)(CAD_name=frame)]", and an empty list gives "[]".
std::string describe(const CadNodeList& list)
{
    std::string text = "[";
    for (const CadNode& element : list)
        text += describe(element);
    return text + "]";
}

// ---- Writers: golden texts, read back and written again unchanged ----

struct WrittenCase {
    const char* name;
    // A function and not a finished text, so that the writer runs inside the test and not while
    // the static table is built.
    std::function<std::string()> write;
    std::string golden;
};

// Used by two golden texts and by the node test, which relies on the leaf being child 0, so a
// change here reaches all of them. "CAD_path" is left unset to show that a missing field is
// written as an empty text.
CadNode rootWithLeaf()
{
    CadNode root = node("frame", {{"图号", "BR-100"}});
    root.fields["CAD_fullpath"] = "/work/frame.dwg";
    root.appendChild(node("bolt"));
    return root;
}

// The texts are compared byte for byte, so the order of members counts. In the row of control
// characters the name is built with a length of 16 because its last character is a zero byte,
// which would otherwise be lost. That row also shows that 0x7F and the slash are copied unescaped;
// "\x7f" stands outside the raw literals, where the escape would not be decoded.
const WrittenCase kWrittenCases[] = {
    {"EmptyNode", [] { return CadNodeWriter::writeNodeDocument(CadNode()); },
     R"({"CAD_name":"","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{},"Child":[]})"},
    {"RootWithOneLeaf", [] { return CadNodeWriter::writeNodeDocument(rootWithLeaf()); },
     R"({"CAD_name":"frame","CAD_path":"","CAD_fullpath":"/work/frame.dwg","CAD_config":"","Property":{"图号":"BR-100"},)"
     R"("Child":[{"CAD_name":"bolt","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{}}]})"},
    {"GrandchildCarriesChildAfterProperty",
     [] {
         // The arm needs its pin before it is appended, because the root holds a copy of it. The
         // expected text then has "Child" on the arm, which has a child, and none on the pin.
         CadNode child = node("arm", {{"qty", "2"}});
         child.appendChild(node("pin"));
         CadNode root = node("robot");
         root.appendChild(child);
         return CadNodeWriter::writeNodeDocument(root);
     },
     R"({"CAD_name":"robot","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{},"Child":[)"
     R"({"CAD_name":"arm","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{"qty":"2"},"Child":[)"
     R"({"CAD_name":"pin","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{}}]}]})"},
    {"ExtraFieldsAndRelatedFilesAreNotWritten",
     [] {
         // Of the values set here the name and "CAD_config" reach the text; "CAD_NodeType" and the
         // related file must not appear.
         CadNode extra = node("arm");
         extra.fields["CAD_NodeType"] = "part";
         extra.fields["CAD_config"] = "Default";
         extra.relFilePaths["arm.pdf"] = "/work/arm.pdf";
         return CadNodeWriter::writeNodeDocument(extra);
     },
     R"({"CAD_name":"arm","CAD_path":"","CAD_fullpath":"","CAD_config":"Default","Property":{},"Child":[]})"},
    {"GbkAndUtf8BytesUnchanged",
     [] { return CadNodeWriter::writeNodeDocument(node("\xcd\xbc\xba\xc5", {{"名称", "\xb0\xe5 板"}})); },
     "{\"CAD_name\":\"\xcd\xbc\xba\xc5\",\"CAD_path\":\"\",\"CAD_fullpath\":\"\",\"CAD_config\":\"\","
     "\"Property\":{\"名称\":\"\xb0\xe5 板\"},\"Child\":[]}"},
    {"ControlCharactersEscaped",
     [] { return CadNodeWriter::writeNodeDocument(node(std::string("q\"b\\s\x01\x1f\b\t\n\f\r\x7f/z\0", 16))); },
     R"({"CAD_name":"q\"b\\s\u0001\u001F\b\t\n\f\r)" "\x7f" R"(/z\u0000","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{},"Child":[]})"},
    {"RootAndEmptyMulit", [] { return CadNodeWriter::writeRootMulitDocument(rootWithLeaf(), CadNodeList()); },
     R"({"Root":{"CAD_name":"frame","CAD_path":"","CAD_fullpath":"/work/frame.dwg","CAD_config":"","Property":{"图号":"BR-100"},)"
     R"("Child":[{"CAD_name":"bolt","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{}}]},"Mulit":[]})"},
    {"MulitElementsCarryChildAlways",
     [] {
         // A leaf listed in "Mulit" is the top node of its own tree and so carries an empty
         // "Child", unlike a leaf inside another node's "Child".
         CadNodeList further;
         further.append(node("housing"));
         return CadNodeWriter::writeRootMulitDocument(CadNode(), further);
     },
     R"({"Root":{"CAD_name":"","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{},"Child":[]},)"
     R"("Mulit":[{"CAD_name":"housing","CAD_path":"","CAD_fullpath":"","CAD_config":"","Property":{},"Child":[]}]})"},
    {"AboutTextInKeyOrder",
     [] {
         // The entries are given out of order on purpose of the comparison: the map sorts them, so
         // "SOFT_Company" comes first.
         return CadNodeWriter::writeFlatMapJson(
             {{"SOFT_Version", "1.0.0"}, {"SOFT_Name", "Draftlink"}, {"SOFT_Company", "Merrow"}});
     },
     R"({"SOFT_Company":"Merrow","SOFT_Name":"Draftlink","SOFT_Version":"1.0.0"})"},
};

class WrittenDocument : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenDocument, IsTheGoldenTextAndReadsBackTheSame)
{
    const std::string written = GetParam().write();
    EXPECT_EQ(written, GetParam().golden);
    CadNode read;
    std::string error;
    // Node documents start with their "CAD_name" member. The "Root" documents and the about text
    // are done after the golden comparison, as parseNodeDocument would refuse them for lack of
    // that name.
    if (written.rfind("{\"CAD_name\"", 0) != 0)
        return; // not a node document
    ASSERT_TRUE(CadNodeReader::parseNodeDocument(written, read, &error)) << error;
    // Compares a second writing instead of the nodes. Nested leaves come back without children and
    // thus again without "Child", so the text must not change.
    EXPECT_EQ(CadNodeWriter::writeNodeDocument(read), written);
}

INSTANTIATE_TEST_SUITE_P(NodeDocument, WrittenDocument, ::testing::ValuesIn(kWrittenCases), CaseName());

// ---- Readers ----

std::string nested(unsigned levels)
{
    // nested(1) gives {"CAD_name":"n","Child":[]}, which is one tree level but two levels of JSON
    // nesting; nested(2) puts a second such node into the list of the first.
    std::string text;
    for (unsigned i = 0; i < levels; ++i)
        text += R"({"CAD_name":"n","Child":[)";
    for (unsigned i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

// Selects the parse method that a row goes through.
enum class Reader { NodeDocument, MatParents };

struct ReadCase {
    const char* name;
    Reader reader;
    std::string text;
    bool accepted;
    std::string read; // NodeDocument: the node; MatParents: the material node, then the list
};

// Expected texts show kept=yes, and a list starts with (CAD_name=old), because the test fills both
// in before the read. The depth rows meet different limits: nested(201) alone nests 402 deep, just
// what the parse allows, and is refused by the tree check; inside "Parents" it nests 404 deep and
// already fails in the parse, as do the 100000 brackets.
const ReadCase kReadCases[] = {
    {"FieldsRelatedFilesPropertiesAndChildren", Reader::NodeDocument,
     R"({"CAD_name":"frame","CAD_NodeType":"assembly","CAD_RelFilePath":{"frame.pdf":"/w/frame.pdf","n":1},)"
     R"("Property":{"图号":"BR-100","weight":2.5},"Child":[{"Property":{"qty":"4"}},{"CAD_name":"pin"}]})",
     true, "(CAD_NodeType=assembly,CAD_name=frame,kept=yes rel:frame.pdf=/w/frame.pdf prop:图号=BR-100 ( prop:qty=4) (CAD_name=pin))"},
    {"DuplicateNameLaterWins", Reader::NodeDocument, R"({"CAD_name":"first","CAD_name":"second"})", true,
     "(CAD_name=second,kept=yes)"},
    {"NumericMemberAndStringPropertyIgnored", Reader::NodeDocument,
     R"({"CAD_name":"arm","count":3,"flag":true,"Property":"not an object","CAD_RelFilePath":[]})", true,
     "(CAD_name=arm,Property=not an object,kept=yes)"}, // a string member is a field like any other
    {"NonObjectChildrenSkipped", Reader::NodeDocument, R"({"CAD_name":"a","Child":[1,"b",null,[],{"CAD_name":"c"}]})",
     true, "(CAD_name=a,kept=yes (CAD_name=c))"},
    {"ChildNotAnArrayIgnored", Reader::NodeDocument, R"({"CAD_name":"a","Child":{"CAD_name":"c"}})", true,
     "(CAD_name=a,kept=yes)"},
    {"NoNameButChildReadsNothing", Reader::NodeDocument, R"({"Child":[{"CAD_name":"c"}]})", false, "(kept=yes)"},
    {"GbkBytesUnchanged", Reader::NodeDocument, "{\"CAD_name\":\"\xcd\xbc\",\"Property\":{\"\xc3\xfb\":\"\xb0\xe5\"}}",
     true, "(CAD_name=\xcd\xbc,kept=yes prop:\xc3\xfb=\xb0\xe5)"},
    {"EscapesDecoded", Reader::NodeDocument, R"({"CAD_name":"a\u0001\t\u4e2d\/b"})", true,
     "(CAD_name=a\x01\t中/b,kept=yes)"},
    {"NotJsonReadsNothing", Reader::NodeDocument, "Error", false, "(kept=yes)"},
    {"ArrayRootReadsNothing", Reader::NodeDocument, R"([{"CAD_name":"a"}])", false, "(kept=yes)"},
    {"TrailingTextReadsNothing", Reader::NodeDocument, R"({"CAD_name":"a"} {"CAD_name":"b"})", false, "(kept=yes)"},
    {"TreeAtTheDepthLimitRead", Reader::NodeDocument, nested(CadNodeReader::kMaxTreeDepth), true, ""},
    {"NestingPastTheLimitRefused", Reader::NodeDocument, nested(CadNodeReader::kMaxTreeDepth + 1), false, "(kept=yes)"},
    {"DeepBracketsRefused", Reader::NodeDocument, std::string(100000, '['), false, "(kept=yes)"},
    {"MaterialAndParents", Reader::MatParents,
     R"({"Mat":{"CAD_name":"bolt","CAD_path":"/w/frame.dwg","Property":{"code":"M8"}},)"
     R"("Parents":[{"CAD_name":"frame"},7,{"Child":[{"CAD_name":"x"}]}]})",
     true, "(CAD_name=bolt,CAD_path=/w/frame.dwg,kept=yes prop:code=M8)[(CAD_name=old)(CAD_name=frame)( (CAD_name=x))]"},
    {"MaterialWithoutNameReadsNothing", Reader::MatParents,
     R"({"Mat":{"Property":{"code":"M8"}},"Parents":[{"CAD_name":"frame"}]})", false, "(kept=yes)[(CAD_name=old)]"},
    {"MaterialNotAnObjectReadsNothing", Reader::MatParents, R"({"Mat":"bolt","Parents":[{"CAD_name":"frame"}]})",
     false, "(kept=yes)[(CAD_name=old)]"},
    {"NoMaterialParentsRead", Reader::MatParents, R"({"Parents":[{"CAD_name":"frame"}]})", true,
     "(kept=yes)[(CAD_name=old)(CAD_name=frame)]"},
    {"ParentsNotAnArrayIgnored", Reader::MatParents, R"({"Mat":{"CAD_name":"bolt"},"Parents":{"CAD_name":"f"}})",
     true, "(CAD_name=bolt,kept=yes)[(CAD_name=old)]"},
    {"MatParentsNotJson", Reader::MatParents, R"({"Mat":)", false, "(kept=yes)[(CAD_name=old)]"},
    {"MatParentsPastTheLimit", Reader::MatParents,
     R"({"Parents":[)" + nested(CadNodeReader::kMaxTreeDepth + 1) + "]}", false, "(kept=yes)[(CAD_name=old)]"},
};

class ReadDocument : public ::testing::TestWithParam<ReadCase> {};

// Readers fill nodes that may hold entries already: those stay unless replaced.
TEST_P(ReadDocument, FillsWhatTheDocumentHolds)
{
    const ReadCase& c = GetParam();
    CadNode target;
    target.fields["kept"] = "yes";
    CadNodeList list;
    // With one node in the list beforehand, the rows show that parents are appended behind it and
    // that a refusal leaves the list as it was.
    list.append(node("old"));
    std::string error;
    bool accepted = false;
    std::string read;
    if (c.reader == Reader::NodeDocument) {
        accepted = CadNodeReader::parseNodeDocument(c.text, target, &error);
        read = describe(target);
    } else {
        accepted = CadNodeReader::parseMatParentsDocument(c.text, target, list, &error);
        read = describe(target) + describe(list);
    }
    EXPECT_EQ(accepted, c.accepted) << error;
    EXPECT_EQ(error.empty(), c.accepted) << "a refusal says why";
    // An empty `read` means that there is no text to compare; the row with the tree of 200 levels
    // uses it and checks the acceptance alone.
    if (!c.read.empty()) {
        EXPECT_EQ(read, c.read);
    }
}

INSTANTIATE_TEST_SUITE_P(NodeDocument, ReadDocument, ::testing::ValuesIn(kReadCases), CaseName());

// ---- Nodes ----

TEST(CadNode, CopiesAreDeepAndFreeAndAssignmentKeepsItsPlace)
{
    CadNode root = rootWithLeaf();
    // Builds the chain frame, bolt, nut, so that the copied node has both a parent to lose and a
    // child to bring along.
    root.child(0).appendChild(node("nut"));
    CadNode copy(root.child(0));
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.child(0).parent(), &copy);
    // Renaming the child in the copy must leave the nut in the source alone, which would fail if
    // the two shared their children.
    copy.child(0).fields["CAD_name"] = "washer";
    EXPECT_EQ(root.child(0).child(0).field("CAD_name"), "nut");

    // Assigned from its own descendant, a node takes that subtree's content.
    CadNode& bolt = root.child(0);
    // The source belongs to the children that the assignment replaces, so its content has to be
    // taken before they are deleted. The nut has no children, hence the count of 0 afterwards.
    bolt.assign(bolt.child(0));
    EXPECT_EQ(bolt.parent(), &root);
    EXPECT_EQ(bolt.field("CAD_name"), "nut");
    EXPECT_EQ(bolt.childCount(), 0);

    CadNodeList list;
    // Twenty appends make the list's vector grow and move its nodes to new addresses. The children
    // point back to their node, so every move has to set that pointer anew; node 0 has been in the
    // list the longest.
    for (int i = 0; i < 20; ++i)
        list.append(root);
    EXPECT_EQ(list.at(0).child(0).parent(), &list.at(0)) << "children follow their node when the list grows";
    // Each append made its own copy of `root`, so clearing the last node must leave its neighbour
    // with its one child.
    list.at(19).clearChildren();
    EXPECT_EQ(list.at(19).childCount(), 0);
    EXPECT_EQ(list.at(18).childCount(), 1);
}

} // namespace
