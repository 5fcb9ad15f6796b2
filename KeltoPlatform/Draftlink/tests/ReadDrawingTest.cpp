// Request 104 through the client stand-in: the reply for drawings of the
// committed fixtures, and the real client's reading of that reply.
#include "KeltoPlatform/Draftlink/tests/DraftlinkSession.h"
#include "KeltoPlatform/Draftlink/tests/ClientReading.h"
#include "KeltoPlatform/Draftlink/DrawingFolderScan.h"
#include "testing/TableRow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using draftlink::test::DraftlinkSession;
using draftlink::test::ReadFrame;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

using draftlink::test::kTitleCandidates;

// Runs whole uploads in a separate host process and checks the JSON reply to request 104. A test
// first lays out drawings in the session's folder, then has uploadReply open some of them and run
// the command, and only afterwards looks at the reply, the printed texts and the host's event
// counts. The table covers the current drawing ("Root") and the paths of the other drawings in its
// folder ("Mulit"). The tests after it cover drawings already open, the scan limit, and the tree
// the client builds from the reply.
struct ReadRow {
    const char* name = "";
    // Drawings copied into the session's folder: (fixture, relative path).
    std::vector<std::pair<std::string, std::string>> drawings;
    // Opened in this order; the last is current ("new" for a drawing never saved).
    std::vector<std::string> open;
    std::string request;
    // The reply must be the bare text "Error"; the expectations below are then not looked at.
    bool error = false;
    std::string cadName;
    std::string config;
    // Expected properties of the root (a subset).
    std::vector<std::pair<std::string, std::string>> properties;
    // "<block>:序号" of the children in order.
    std::vector<std::string> rowNumbers;
    // A text the module must have printed among others; empty when nothing is checked.
    std::string printed;
    bool folderTree = false;
    std::vector<std::string> mulit; // relative paths in order
};

// A reply that is no JSON object, such as "Error" or an empty one, gives an empty object, so the
// tests fail on their expectations instead of breaking here.
QJsonObject replyObject(const std::string& reply)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply)).object();
}

// A missing member or one that is not a string reads as an empty text.
std::string text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

class ReadDrawing : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ReadDrawing, Replies)
{
    const ReadRow& row = GetParam();
    DraftlinkSession session;
    for (const auto& [fixture, relative] : row.drawings)
        session.drawing(fixture, relative);
    if (row.folderTree)
        session.layOutFolderTree();
    const std::string reply = session.uploadReply(row.request, row.open);
    if (row.error) {
        EXPECT_EQ(reply, "Error");
        return;
    }
    const QJsonObject rootObject = replyObject(reply).value("Root").toObject();
    // Stops here with the reply in the message; otherwise each of the checks below would fail for
    // the same reason.
    ASSERT_FALSE(rootObject.isEmpty()) << reply;
    // The drawing opened last is the current one, and the root describes that drawing.
    const std::string current = session.dir().file("drawings/" + row.open.back());
    EXPECT_EQ(text(rootObject.value("CAD_fullpath")), current);
    EXPECT_EQ(text(rootObject.value("CAD_path")), session.dir().file("drawings/"));
    EXPECT_EQ(text(rootObject.value("CAD_name")), row.cadName);
    EXPECT_EQ(text(rootObject.value("CAD_config")), row.config);
    const QJsonObject properties = rootObject.value("Property").toObject();
    // The listed properties are only a subset of the expected ones, so an empty list would check
    // nothing; it is taken to mean that the root has none.
    if (row.properties.empty()) {
        EXPECT_TRUE(properties.isEmpty()) << reply;
    }
    for (const auto& [key, value] : row.properties)
        EXPECT_EQ(text(properties.value(QString::fromStdString(key))), value) << key;
    std::vector<std::string> numbers;
    for (const QJsonValue& child : rootObject.value("Child").toArray()) {
        const QJsonObject childProperties = child.toObject().value("Property").toObject();
        // A child without this property adds an empty text, so it shows up as a difference and is
        // not passed over.
        numbers.push_back(text(childProperties.value("MW_BOM:序号")));
    }
    EXPECT_EQ(numbers, row.rowNumbers);
    std::vector<std::string> mulit;
    // Without "Mulit" in the reply the array is empty, which is what rows without further drawings
    // expect.
    for (const QJsonValue& node : replyObject(reply).value("Mulit").toArray())
        mulit.push_back(text(node.toObject().value("CAD_fullpath")));
    std::vector<std::string> expectedMulit;
    for (const std::string& relative : row.mulit)
        expectedMulit.push_back(session.dir().file("drawings/" + relative));
    EXPECT_EQ(mulit, expectedMulit);
    if (!row.printed.empty()) {
        const auto printed = session.printed();
        EXPECT_NE(std::find(printed.begin(), printed.end(), row.printed), printed.end());
    }
}

const std::vector<std::pair<std::string, std::string>> kTitled{{"titled.dxf", "A.dwg"}};

// Builds a row that expects "Error". The other expectations keep their defaults, since the test
// returns before it reaches them.
ReadRow errorRow(const char* name, std::vector<std::pair<std::string, std::string>> drawings, std::string open,
                 std::string request)
{
    ReadRow row;
    row.name = name;
    row.drawings = std::move(drawings);
    row.open = {std::move(open)};
    row.request = std::move(request);
    row.error = true;
    return row;
}
const std::vector<std::string> kSixRows{"1", "2", "3", "4", "5", "6"};

// Without an extension CAD_name is empty, although the drawing is read as usual. A title block
// that is defined but never inserted costs the root its properties and prints a message, yet the
// detail row is still read. In the folder-tree row the files come from layOutFolderTree; the reply
// lists the subfolder's drawing first and leaves out the current drawing, the one without a title
// and the one without an extension.
INSTANTIATE_TEST_SUITE_P(Requests, ReadDrawing, ::testing::Values(
    errorRow("EmptyBlockList", kTitled, "A.dwg", R"({"BKOCKS":[]})"),
    errorRow("NotJson", kTitled, "A.dwg", "not a block list"),
    errorRow("NeverSaved", {}, "new", kTitleCandidates),
    ReadRow{"SixRowsInOrderAndTheFirstOfTwoEqualTags", kTitled, {"A.dwg"},
            R"({"BKOCKS":[{"title":"MW_TITLE","detail":"MW_BOM"}]})", false, "A", "A3-MW_TITLE-ASM",
            {{"MW_TITLE:图号", "KP-100"}, {"MW_TITLE:名称", "支架"}}, kSixRows, "", false, {}},
    ReadRow{"SecondCandidateWhenTheFirstIsAbsent", {{"qox_title.dxf", "Q.dwg"}}, {"Q.dwg"}, kTitleCandidates, false, "Q",
            "A2-QOX-TITLE-PART", {{"QOX-TITLE:图号", "QX-200"}}, {"1", "2"}, "", false, {}},
    ReadRow{"WithoutExtension", {{"qox_title.dxf", "no_extension"}}, {"no_extension"}, kTitleCandidates, false, "",
            "A2-QOX-TITLE-PART", {{"QOX-TITLE:图号", "QX-200"}}, {"1", "2"}, "", false, {}},
    ReadRow{"PaperStyle7", {{"style7.dxf", "S.dwg"}}, {"S.dwg"}, kTitleCandidates, false, "S", "7",
            {{"MW_TITLE:图号", "S7-300"}}, {}, "", false, {}},
    ReadRow{"TitleWithoutReference", {{"no_reference.dxf", "N.dwg"}}, {"N.dwg"}, kTitleCandidates, false, "N",
            "1", {}, {"1"}, "\n没有找到名称为MW_TITLE的块引用", false, {}},
    ReadRow{"FurtherDrawingsOfTheFolderTree", {}, {"A.dwg"}, kTitleCandidates, false, "A", "A3-MW_TITLE-ASM",
            {{"MW_TITLE:图号", "KP-100"}}, kSixRows, "", true, {"sub/c_style7.dwg", "b_qox.dwg"}}), CaseName());

// A sibling that is already open must be taken from the host's memory, not read from its file
// again, and must still be described by its own title block. The number of "read" events per path
// tells the two ways apart.
TEST(ReadDrawingFurther, AnOpenDrawingIsReadFromMemoryWithItsOwnConfiguration)
{
    DraftlinkSession session;
    session.layOutFolderTree();
    // The sibling is opened first so that A.dwg, opened last, is the current drawing.
    const std::string reply = session.uploadReply(kTitleCandidates, {"b_qox.dwg", "A.dwg"});
    const std::string sibling = session.dir().file("drawings/b_qox.dwg");

    const auto& host = session.host();
    EXPECT_EQ(host.count({{"event", "read"}, {"path", QString::fromStdString(sibling)}}), 1) << "the open only";
    EXPECT_EQ(host.count({{"event", "read"}, {"path", QString::fromStdString(session.dir().file("drawings/sub/c_style7.dwg"))}}), 2)
        << "tested, then read";
    const QJsonArray mulit = replyObject(reply).value("Mulit").toArray();
    // The elements are picked by position below: 0 is the drawing of the subfolder, 1 the open
    // sibling.
    ASSERT_EQ(mulit.size(), 2);
    const QJsonObject open = mulit.at(1).toObject();
    EXPECT_EQ(text(open.value("CAD_fullpath")), sibling);
    EXPECT_EQ(text(open.value("CAD_config")), "A2-QOX-TITLE-PART") << "its own frame, not the working drawing's";
    EXPECT_EQ(text(open.value("Property").toObject().value("QOX-TITLE:名称")), "底座");
    EXPECT_EQ(open.value("Child").toArray().size(), 2);
    EXPECT_EQ(text(mulit.at(0).toObject().value("CAD_config")), "7");
}

// A folder tree too large to walk: the scan stops at its folder limit,
// says so, and still lists the drawings of the folders it entered.
TEST(ReadDrawingFurther, TheScanStopsAtItsFolderLimitAndSaysSo)
{
    // A disk takes minutes to remove that many folders; memory does not.
    std::error_code error;
    // The overload with an error code does not throw where /dev/shm is absent; the empty text then
    // stands in for a chosen place. Declared before the session, this folder outlives it, so the
    // session is torn down while the link's target still exists.
    const kelto::testing::TempDir memory(std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "");
    DraftlinkSession session;
    // The link has to be there before the tree is laid out, so that the drawings and the many
    // folders land in memory. The scan does go through this link because it is part of the start
    // path, while links met below the start are not followed.
    std::filesystem::create_directory_symlink(memory.path(), session.dir().file("drawings"));
    session.layOutFolderTree();
    constexpr int kEmptyFolders = 100000;
    // If the default limit were raised to 100000 or more, the test would no longer reach it; this
    // stops the build instead.
    static_assert(kEmptyFolders > static_cast<int>(DrawingFolderScan::kDefaultMaxFolders));
    for (int index = 0; index < kEmptyFolders; ++index) {
        char name[16];
        // Six digits keep the names in number order, and "e" sorts before "sub" and "zz", so the
        // empty folders use up the limit first.
        std::snprintf(name, sizeof name, "e%06d", index);
        std::filesystem::create_directory(session.dir().file(std::string("drawings/") + name));
    }
    // Named to come after every empty folder: past the limit.
    session.drawing("titled.dxf", "zz/late.dwg");
    const std::string reply = session.uploadReply(kTitleCandidates, {"A.dwg"});

    std::vector<std::string> mulit;
    for (const QJsonValue& node : replyObject(reply).value("Mulit").toArray())
        mulit.push_back(text(node.toObject().value("CAD_fullpath")));
    // Only the top folder's own drawing is left: "sub" also sorts after the empty folders, so its
    // c_style7.dwg is missing just like zz/late.dwg. The reply is shortened in the failure
    // message.
    EXPECT_EQ(mulit, std::vector<std::string>{session.dir().file("drawings/b_qox.dwg")}) << reply.substr(0, 2000);
    // Put together from the scan's own constants, so a changed limit does not break the test while
    // the wording still has to match exactly.
    const std::string limit = "\n图纸目录扫描已达上限（" + std::to_string(DrawingFolderScan::kDefaultMaxDepth) + " 层、"
                              + std::to_string(DrawingFolderScan::kDefaultMaxFolders) + " 个目录、"
                              + std::to_string(DrawingFolderScan::kDefaultMaxDrawings) + " 个文件），其余图纸未读取。";
    const auto printed = session.printed();
    EXPECT_NE(std::find(printed.begin(), printed.end(), limit), printed.end());
}

QString materialName(const BOMInfoNode& node)
{
    return draftlink::test::valueOf(node.record, PropKind_Mat, "name");
}

// The real client takes the reply apart and grafts each further drawing
// below the detail row that names its part.
TEST(ReadDrawingFurther, TheClientGraftsTheFurtherDrawingsBelowTheirRows)
{
    DraftlinkSession session;
    session.layOutFolderTree();
    const std::string reply = session.uploadReply(kTitleCandidates, {"A.dwg"});

    // Set up before the reply is read, so that the client's reading finds the mappings in place.
    draftlink::test::useDrawingMappings();
    std::string failure;
    const BOMInfoNode root = draftlink::test::readWithClient(reply, &failure);
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(materialName(root), "支架");
    // Still the six rows of A.dwg: the further drawings are not added as rows of their own. The
    // check also guards the access to child(1).
    ASSERT_EQ(root.childCount(), 6);
    // The second row and the title of b_qox.dwg carry the same name, 底座, and that drawing's two
    // rows must appear below it.
    EXPECT_EQ(materialName(*root.child(1)), "底座");
    ASSERT_EQ(root.child(1)->childCount(), 2) << "the rows of b_qox.dwg";
    EXPECT_EQ(materialName(*root.child(1)->child(0)), "零件1");
    // No drawing of the tree belongs to the first row, so nothing may be grafted there.
    EXPECT_EQ(root.child(0)->childCount(), 0);
}

} // namespace
