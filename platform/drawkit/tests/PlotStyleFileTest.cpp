/*
 * Reads plot style tables from shipped files and from bytes built in memory, and checks both the
 * styles that come out and the reasons given for refusing bad input. The good in-memory table is
 * built from the body written out below; most refused rows either damage that table at a fixed
 * byte offset or wrap a small faulty body in a correct header. The two kinds of table are looked
 * up differently: colour-dependent ones by colour index, named ones by name.
 */
#include "PlotStyleFixtures.h"

#include "platform/drawkit/plot/PlotStyleFile.h"
#include "testing/TableRow.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;

// A value opens with a quote that need not be closed: the "Normal" name has no closing quote,
// while the description "Half-screened red" has one, and both are read without quotes. The colours
// are signed 32-bit numbers; -1023475712 is 0xC2FF0000, whose low three bytes are red.
const std::string kNamedBody = R"(description="Two styles by hand
aci_table_available=FALSE
scale_factor=1.0
plot_style{
 0{
  name="Normal
  description="
  color=-1006632961
  color_policy=1
  screen=100
  lineweight=255
 }
 1{
  name="Red thin
  description="Half-screened red"
  color=-1023475712
  color_policy=3
  screen=50
  lineweight=2
 }
}
custom_lineweight_table{
 0=0.00
 1=0.05
 2=0.09
}
)";

std::string shipped(const std::string& name)
{
    return kelto::testing::sourceDir() + "/platform/drawkit/plotstyles/" + name;
}

TEST(DrawkitPlotStyleFile, ShippedTablesReadBack)
{
    DrawingError error;
    const auto acad = PlotStyleFile::readFile(shipped("acad.ctb"), &error);
    ASSERT_TRUE(acad) << error.message;
    EXPECT_EQ(acad->kind(), PlotStyleTable::Kind::ColorDependent);
    ASSERT_EQ(acad->styles().size(), 255u);
    for (const PlotStyle& style : acad->styles()) {
        EXPECT_FALSE(style.color) << style.name;
        // This table leaves objects as they are: no colour, greys or line weight of its own, and
        // full screening.
        EXPECT_FALSE(style.greyScale || style.lineWeight || style.screening != 100) << style.name;
    }
    // Colour indexes count from 1 while the styles are stored from 0, so index 1 is the first
    // style, 255 the last, and 0 has none.
    EXPECT_EQ(acad->styleOfColorIndex(1)->name, "Color_1");
    EXPECT_EQ(acad->styleOfColorIndex(255)->name, "Color_255");
    EXPECT_EQ(acad->styleOfColorIndex(0), nullptr);

    const auto monochrome = PlotStyleFile::readFile(shipped("monochrome.ctb"), &error);
    ASSERT_TRUE(monochrome) << error.message;
    // Black is a colour that is set, with the value 0, which is not the same as the unset colour
    // of the styles in acad.ctb.
    ASSERT_EQ(monochrome->styles().size(), 255u);
    for (const PlotStyle& style : monochrome->styles())
        EXPECT_EQ(style.color, std::optional<std::uint32_t>(0x000000)) << style.name;
}

TEST(DrawkitPlotStyleFile, HandMadeNamedTableReadsBack)
{
    DrawingError error;
    const auto table = PlotStyleFile::read(plotStyleFile("STBVER1", kNamedBody), &error);
    ASSERT_TRUE(table) << error.message;
    EXPECT_EQ(table->kind(), PlotStyleTable::Kind::Named);
    EXPECT_EQ(table->description(), "Two styles by hand");
    ASSERT_EQ(table->styles().size(), 2u);
    // Names are found whatever their case; the table itself says "Red thin".
    const PlotStyle* red = table->styleNamed("red THIN");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->description, "Half-screened red");
    EXPECT_EQ(red->color, std::optional<std::uint32_t>(0xFF0000));
    EXPECT_TRUE(red->greyScale);
    EXPECT_TRUE(red->dither);
    EXPECT_EQ(red->screening, 50);
    // The style's lineweight=2 is an index into the custom table, not a width. Entry 2 of that
    // table is 0.09.
    EXPECT_EQ(red->lineWeight, std::optional<double>(0.09));
    EXPECT_FALSE(table->styleNamed("Normal")->color);
    // A named table gives no style for a colour index, even though it has a style at position 1.
    EXPECT_EQ(table->styleOfColorIndex(1), nullptr);
}

struct RefusedRow {
    std::string name;
    std::string bytes;
    // Only a part of the message is matched, so the reader may add details around it.
    std::string reason;
};

std::string withLengths(std::string file, std::uint32_t body, std::uint32_t packed)
{
    // The header takes 48 bytes for a seven-letter kind such as "STBVER1": 37 for the first line
    // with its "\r\n" and 11 for the codec name. One word follows, then the body length at 52 and
    // the packed length at 56, and the stream starts at 60. A kind of another length would shift
    // all of these.
    return file.replace(52, 8, littleEndianWord(body) + littleEndianWord(packed));
}

class DrawkitPlotStyleFileRefused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(DrawkitPlotStyleFileRefused, SaysWhy)
{
    DrawingError error;
    EXPECT_FALSE(PlotStyleFile::read(GetParam().bytes, &error));
    EXPECT_NE(error.message.find(GetParam().reason), std::string::npos) << error.message;
}

// Built from kNamedBody when the program starts, so it has to stay below it: objects in one source
// file are initialised from top to bottom.
const std::string kGood = plotStyleFile("STBVER1", kNamedBody);

// Rows that damage kGood keep everything else valid, so that the check they name is the one that
// fails. Replacing "compress" at offset 27 with eight other bytes moves nothing behind it, and
// size - 60 is the true packed length, which leaves only the body length wrong. The faulty bodies
// are compressed properly and fail only once they are unpacked and parsed.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawkitPlotStyleFileRefused,
    ::testing::Values(
        RefusedRow{"Empty", "", "no version header"},
        RefusedRow{"NotATable", std::string(80, 'x'), "no version header"},
        RefusedRow{"UnknownKind", plotStyleFile("XTBVER1", kNamedBody), "unknown plot style table kind"},
        RefusedRow{"NotCompressed", std::string(kGood).replace(27, 8, "plain\r\nx"), "not a zlib-compressed"},
        RefusedRow{"Truncated", kGood.substr(0, kGood.size() - 5), "compressed length"},
        RefusedRow{"DamagedStream", std::string(kGood).replace(70, 4, "\xFF\xFF\xFF\xFF"), "damaged"},
        RefusedRow{"LongerThanSaid", withLengths(kGood, 10, std::uint32_t(kGood.size() - 60)), "damaged"},
        RefusedRow{"HugeBody", withLengths(kGood, 0x7FFFFFFF, std::uint32_t(kGood.size() - 60)), "too large"},
        RefusedRow{"UnclosedGroup", plotStyleFile("STBVER1", "plot_style{\n 0{\n  name=\"A\n"), "never closed"},
        RefusedRow{"StrayClose", plotStyleFile("STBVER1", "}\n"), "never opened"},
        RefusedRow{"TooDeep", plotStyleFile("STBVER1", "a{\nb{\nc{\nd{\n}\n}\n}\n}\n"), "too deep"},
        RefusedRow{"NotAValue", plotStyleFile("STBVER1", "plot_style{\n word\n}\n"), "neither a value nor a group"},
        RefusedRow{"NoStyles", plotStyleFile("STBVER1", "description=\"x\n"), "no plot styles"},
        RefusedRow{"EmptyStyles", plotStyleFile("STBVER1", "plot_style{\n}\n"), "no plot styles"},
        RefusedRow{"TwoColorStyles", plotStyleFile("CTBVER1", colorDependentBody(2)), "255 styles"},
        RefusedRow{"BadNumber", plotStyleFile("STBVER1", "plot_style{\n 0{\n  screen=ten\n }\n}\n"), "not a number"},
        RefusedRow{"BadScreening", plotStyleFile("STBVER1", "plot_style{\n 0{\n  screen=101\n }\n}\n"), "0 to 100"},
        RefusedRow{"BadColor", plotStyleFile("STBVER1", "plot_style{\n 0{\n  color=16711680\n }\n}\n"), "true colour"},
        RefusedRow{"LineWeightOutside", plotStyleFile("STBVER1", "plot_style{\n 0{\n  lineweight=3\n }\n}\n"),
                   "names no entry"}),
    kelto::testing::CaseName());

TEST(DrawkitPlotStyleFile, MissingFileIsAnError)
{
    DrawingError error;
    EXPECT_FALSE(PlotStyleFile::readFile("/nonexistent/acad.ctb", &error));
    EXPECT_NE(error.message.find("cannot open"), std::string::npos);
}

} // namespace
} // namespace kelto::drawkit::test
