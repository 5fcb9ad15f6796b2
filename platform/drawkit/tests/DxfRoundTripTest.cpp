/*
 * Reads each fixture drawing and writes it back unedited, expecting exactly the bytes of the file.
 */
#include "DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"

#include <gtest/gtest.h>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using namespace kelto::drawkit::test;

class DrawkitUnchangedRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawkitUnchangedRoundTrip, WritesTheSameBytes)
{
    const std::string path = fixturePath(GetParam());
    DrawingError error;
    const auto database = Database::readFile(path, &error);
    ASSERT_TRUE(database) << error.message;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole drawings, as
    // EXPECT_EQ would.
    EXPECT_TRUE(database->writeText() == readBytes(path));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawkitUnchangedRoundTrip,
                         ::testing::Values("title_blocks_r2018.dxf", "title_blocks_r2000_gbk.dxf"));
