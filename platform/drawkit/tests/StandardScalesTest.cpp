/*
 * Looks up standard plot scales by their type number and compares the name and the two unit counts
 * with a table of expected rows. The parameterised test samples rows from both ends and the middle
 * of the list, and a separate test fixes the size of the list and the refusal of numbers just
 * outside it.
 */
#include "platform/drawkit/plot/StandardScales.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace kelto::drawkit {
namespace {

using kelto::testing::operator<<;

struct ScaleRow {
    std::string name;
    int type;
    std::string text;
    double paperUnits;
    double drawingUnits;
};

class DrawkitStandardScales : public ::testing::TestWithParam<ScaleRow> {};

TEST_P(DrawkitStandardScales, RowOfAType)
{
    // The units come from putting both sides of the name in inches: 1/128" = 1' is 1 to 12 * 128 =
    // 1536, and 3/16" = 1' is 12 / (3/16) = 64.
    const ScaleRow& row = GetParam();
    const StandardScale* scale = StandardScales::ofType(row.type);
    // Fatal on purpose, since the lines below dereference the pointer.
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->name, row.text);
    EXPECT_EQ(scale->paperUnits, row.paperUnits);
    EXPECT_EQ(scale->drawingUnits, row.drawingUnits);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawkitStandardScales,
                         ::testing::Values(ScaleRow{"ScaledToFitListedAsCustom", 0, "Custom", 1, 1},
                                           ScaleRow{"FirstInchScale", 1, "1/128\" = 1'", 1, 1536},
                                           ScaleRow{"ThreeSixteenths", 7, "3/16\" = 1'", 1, 64},
                                           ScaleRow{"LastInchScale", 14, "6\" = 1'", 1, 2},
                                           ScaleRow{"FootToFoot", 15, "1' = 1'", 1, 1},
                                           ScaleRow{"FullSize", 16, "1:1", 1, 1},
                                           ScaleRow{"OneToHundred", 26, "1:100", 1, 100},
                                           ScaleRow{"TwoToOne", 27, "2:1", 2, 1},
                                           ScaleRow{"Largest", 32, "1000:1", 1000, 1}),
                         kelto::testing::CaseName());

// Types run from 0 to 32, so -1 and 33 are the nearest numbers on each side without a row.
TEST(DrawkitStandardScalesRange, ThirtyThreeRowsAndNothingOutside)
{
    EXPECT_EQ(StandardScales::all().size(), 33u);
    EXPECT_EQ(StandardScales::ofType(-1), nullptr);
    EXPECT_EQ(StandardScales::ofType(33), nullptr);
}

} // namespace
} // namespace kelto::drawkit
