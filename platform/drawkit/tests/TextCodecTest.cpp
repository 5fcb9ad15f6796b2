/*
 * Checks that text which is invalid in a drawing's encoding survives reading, editing, cloning and
 * writing byte for byte. The table tests drive TextCodec alone, in both directions. The fixture
 * then plants a damaged value in a real GBK drawing, reads it through Database and opens its title
 * block, so that the later tests can change a neighbouring attribute, set the damaged text again
 * or clone the block into a UTF-8 drawing. They compare the written output with the damaged file
 * or look for the raw bytes in it.
 */
#include "DrawkitFixtures.h"
#include "DxfPairs.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/text/TextCodec.h"
#include "platform/drawkit/text/TextEntity.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Bytes that are not text in the drawing's encoding decode to U+DC00 + byte
// (UTF-8 "\xED\xB2.." or "\xED\xB3..") and encode back to themselves.
struct KeptBytes {
    const char* name;
    const char* version;
    const char* codePage;
    std::string raw;
    std::string decoded;
};

// A kept byte 0xFF becomes U+DCFF, which is "\xED\xB3\xBF" in UTF-8. The last two rows guard the
// way back: if an encoded surrogate or the escape \U+DCFF decoded to U+DCFF itself, encoding would
// write the single byte 0xFF instead of the original text. So the three raw bytes ED B3 BF are
// kept one by one, as U+DCED, U+DCB3 and U+DCBF.
const KeptBytes kKeptBytes[] = {
    {"GbkByteThatStartsNoCharacter", "AC1015", "ANSI_936", "AB\xCD\xBC\xFFtail text", "AB图\xED\xB3\xBFtail text"},
    {"GbkCutInsideACharacter", "AC1015", "ANSI_936", "AB\xCD", "AB\xED\xB3\x8D"},
    {"GbkLeadByteWithoutItsSecond", "AC1018", "ANSI_936", "\x81 x\xB0\xA1", "\xED\xB2\x81 x啊"},
    {"UnknownCodePage", "AC1015", "ANSI_9999", "A\xB0\xA1", "A\xED\xB2\xB0\xED\xB2\xA1"},
    {"Utf8StrayByte", "AC1032", "", "名\xFF称", "名\xED\xB3\xBF称"},
    {"Utf8EncodedSurrogate", "AC1032", "", "\xED\xB3\xBF", "\xED\xB3\xAD\xED\xB2\xB3\xED\xB2\xBF"},
    {"EscapeNamingASurrogateStaysText", "AC1032", "", "\\U+DCFF", "\\U+DCFF"},
};

class DrawkitKeptBytes : public ::testing::TestWithParam<KeptBytes> {};

} // namespace

TEST_P(DrawkitKeptBytes, DecodeGoesOnAndEncodeGivesTheSameBytes)
{
    const TextCodec codec(GetParam().version, GetParam().codePage);
    const std::string decoded = codec.decode(GetParam().raw);
    EXPECT_EQ(decoded, GetParam().decoded);
    EXPECT_TRUE(codec.encode(decoded) == GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitKeptBytes, ::testing::ValuesIn(kKeptBytes), CaseName());

namespace {

// CD BC is 图 in GBK and FF starts no character. A hex escape in C++ takes as many hex digits as
// follow it, so the letter after \xFF must not be one of 0-9 or a-f; the "t" of "tail" ends it.
constexpr char kDamagedValue[] = "AB\xCD\xBC\xFFtail text";

// The GBK fixture with the title block's "名称" attribute holding a byte
// that is no GBK text.
class DrawkitDamagedAttribute : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Needed just for its encoding: the searches below compare raw file bytes, so the Chinese
        // tag and value must first be turned into GBK.
        const auto gbk = Database::createNew("AC1015", "ANSI_936");
        DxfPairs dxf(readBytes(fixturePath("title_blocks_r2000_gbk.dxf")));
        // The search narrows step by step: the ENTITIES section, then the ATTRIB with this tag,
        // then the value under group code 1 from there on. Starting at the attribute keeps an
        // equal text earlier in the file from being changed instead.
        const std::size_t attribute = dxf.findObject("ATTRIB", gbk->encodeText("名称"), dxf.findSection("ENTITIES"));
        dxf.setValue(dxf.find(1, gbk->encodeText("轴承座"), attribute), kDamagedValue);
        // The content is DXF text although the name ends in .dwg, so reading must not depend on
        // the extension.
        damagedPath = folder.write("damaged.dwg", dxf.text());
        DrawingError error;
        drawing = Database::readFile(damagedPath, &error);
        // A fatal failure here leaves title empty, and GoogleTest then skips the test body, which
        // would dereference it.
        ASSERT_TRUE(drawing) << error.message;
        title.emplace(*drawing, firstReference(*drawing, drawing->modelSpace(), "MW_TITLE"));
    }

    TextEntity attribute(const std::string& tag) { return TextEntity(*drawing, title->findAttribute(tag)); }

    kelto::testing::TempDir folder;
    std::string damagedPath;
    std::unique_ptr<Database> drawing;
    // Filled at the end of SetUp, because it needs the opened drawing. Declared after drawing, it
    // is destroyed before it.
    std::optional<BlockReference> title;
};

} // namespace

TEST_F(DrawkitDamagedAttribute, EditingAnotherAttributeLeavesTheDamagedValueAsItWas)
{
    EXPECT_EQ(attribute("名称").text(), "AB图\xED\xB3\xBFtail text");
    attribute("图号").setText("KP-200-009");
    const std::string path = folder.file("edited.dwg");
    DrawingError error;
    ASSERT_TRUE(drawing->writeFile(path, &error)) << error.message;

    const auto before = linesOf(readBytes(damagedPath));
    const auto after = linesOf(readBytes(path));
    // The loop below indexes both files with one counter, so an added or lost line has to stop the
    // test here.
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            changed.push_back(after[i]);
    }
    // One differing line in the whole file shows that the edit rewrote nothing else, neither the
    // damaged value nor handles or header data.
    EXPECT_EQ(changed, std::vector<std::string>{"KP-200-009"});
    EXPECT_NE(std::find(after.begin(), after.end(), kDamagedValue), after.end());

    // A second opinion from ezdxf, a separate DXF implementation: it too must report exactly one
    // difference, the edited attribute.
    const auto seen = linesOf(ezdxfCheck({"compare", damagedPath, path}));
    ASSERT_EQ(seen.size(), 1u) << ezdxfCheck({"compare", damagedPath, path});
    EXPECT_NE(seen[0].find("changed ATTRIB"), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("'KP-100-001' -> 'KP-200-009'"), std::string::npos) << seen[0];
}

// The text goes out through decode and back through encode. The whole drawing is compared, so a
// lost byte or any other side effect of setText shows up.
TEST_F(DrawkitDamagedAttribute, ItsOwnTextSetAgainKeepsEveryByte)
{
    TextEntity damaged = attribute("名称");
    damaged.setText(damaged.text());
    EXPECT_TRUE(drawing->writeText() == readBytes(damagedPath));
}

// The clone crosses encodings: the GBK pair CD BC must come out as the UTF-8 bytes of 图, E5 9B BE,
// while the kept byte FF must be written raw again and not as the three bytes of U+DCFF.
TEST_F(DrawkitDamagedAttribute, CloneIntoAUtf8DrawingKeepsTheWholeValue)
{
    auto target = Database::createNew("AC1032");
    DrawingError error;
    const auto clones = EntityCloner(*drawing, *target, DuplicateRecords::KeepExisting)
                            .clone({title->id()}, target->modelSpace(), &error);
    ASSERT_FALSE(clones.front().isNull()) << error.message;
    const TextEntity copied(*target, BlockReference(*target, clones.front()).findAttribute("名称"));
    EXPECT_EQ(copied.text(), attribute("名称").text());
    EXPECT_NE(target->writeText().find("AB图\xFFtail text\n"), std::string::npos);
}
