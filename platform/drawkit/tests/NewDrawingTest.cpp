/*
 * Creates empty drawings for several version tags and checks that they have model space, paper
 * space, layer 0 and two layouts, then writes each one and has ezdxf audit the file. Further tests
 * cover version names that give no drawing and the permissions of the written file.
 */
#include "EzdxfCheck.h"

#include "platform/drawkit/db/Database.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using namespace kelto::drawkit::test;

class DrawkitNewDrawing : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawkitNewDrawing, IsWrittenInTheVersionAskedForAndPassesAnOutsideAudit)
{
    const auto database = Database::createNew(GetParam());
    ASSERT_TRUE(database);
    EXPECT_EQ(database->version(), GetParam());
    EXPECT_FALSE(database->modelSpace().isNull());
    EXPECT_FALSE(database->paperSpace().isNull());
    EXPECT_FALSE(database->findRecord("LAYER", "0").isNull());
    EXPECT_EQ(database->layouts().size(), 2u);

    kelto::testing::TempDir folder;
    const std::string path = folder.file("new.dwg");
    DrawingError error;
    ASSERT_TRUE(database->writeFile(path, &error)) << error.message;
    // The audit prints its findings, so empty output means it had none.
    EXPECT_EQ(ezdxfCheck({"audit", path}), "");
}

INSTANTIATE_TEST_SUITE_P(Versions, DrawkitNewDrawing, ::testing::Values("AC1015", "AC1018", "AC1024", "AC1032"));

TEST(DrawkitNewDrawingVersion, UnknownVersionGivesNoDrawing)
{
    EXPECT_FALSE(Database::createNew("AC1009"));
    EXPECT_FALSE(Database::createNew("R2018"));
}

TEST(DrawkitNewDrawingFile, FollowsTheUmask)
{
    // The umask belongs to the whole process, so the result is kept in a variable and the old mask
    // put back before an assertion can leave the test.
    const mode_t previous = ::umask(077);
    kelto::testing::TempDir folder;
    const std::string path = folder.file("new.dwg");
    DrawingError error;
    const bool written = Database::createNew("AC1032")->writeFile(path, &error);
    ::umask(previous);
    ASSERT_TRUE(written) << error.message;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask 07777 drops the file type bits from st_mode. A umask of 077 leaves nothing for
    // group and others.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}
