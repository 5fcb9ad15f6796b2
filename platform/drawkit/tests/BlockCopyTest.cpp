/*
 * Copies selected model space entities into a drawing of their own and checks the result after a
 * round trip through a file. The fixture reads a source drawing and picks two block references and
 * a circle; each test hands some of them to copyBlock with a base point. A successful copy is
 * written, read back with the kit and also examined by an outside checker, so that a mistake
 * shared by the kit's writer and reader can still be noticed. A selection that cannot be cloned
 * must give no copy and an error message.
 */
#include "DrawkitFixtures.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/BlockCopy.h"
#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;

namespace {

class DrawkitBlockCopy : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        DrawingError error;
        source = Database::readFile(fixturePath(GetParam()), &error);
        ASSERT_TRUE(source) << error.message;
        title = firstReference(*source, source->modelSpace(), "MW_TITLE");
        frame = firstReference(*source, source->modelSpace(), "FRAME_A3");
        // There is no early exit, so with several circles the last one in model space order is
        // used.
        for (ObjectId entity : source->entities(source->modelSpace())) {
            if (source->object(entity)->isType("CIRCLE"))
                circle = entity;
        }
        // A missing entity stops the test here; otherwise a null id would reach copyBlock and look
        // like a fault of the copy.
        ASSERT_FALSE(title.isNull() || frame.isNull() || circle.isNull());
    }

    // Writes the copy and reads it back with the kit.
    std::unique_ptr<Database> writtenAndRead(const Database& copy)
    {
        // The path is kept in the fixture because the checker reads the same file afterwards.
        // Calls to ezdxfCheck with `path` must therefore come after this method.
        path = folder.file("drag.dwg");
        DrawingError error;
        EXPECT_TRUE(copy.writeFile(path, &error)) << error.message;
        auto reread = Database::readFile(path, &error);
        EXPECT_TRUE(reread) << error.message;
        return reread;
    }

    kelto::testing::TempDir folder;
    std::string path;
    std::unique_ptr<Database> source;
    ObjectId title;
    ObjectId frame;
    ObjectId circle;
};

} // namespace

TEST_P(DrawkitBlockCopy, SelectionAtTheOriginKeepsItsCoordinatesAndWhatItNeeds)
{
    DrawingError error;
    const auto copy = copyBlock(*source, {title, frame, circle}, {0, 0, 0}, &error);
    ASSERT_TRUE(copy) << error.message;
    EXPECT_EQ(copy->version(), source->version());
    EXPECT_EQ(copy->headerValue("$DWGCODEPAGE"), source->headerValue("$DWGCODEPAGE"));
    const auto reread = writtenAndRead(*copy);
    ASSERT_TRUE(reread);
    EXPECT_EQ(ezdxfCheck({"audit", path}), "");
    EXPECT_EQ(ezdxfCheck({"inserts", path}),
              "Model: MW_TITLE 图号=KP-100-001 名称=轴承座 设计{3}=张三 设计日期=2024.05.06 DWG_NO=A-100\n"
              "Model: FRAME_A3\n");
    EXPECT_EQ(reread->entities(reread->modelSpace()).size(), 3u);
    // LOGO is not among the selected ids, so finding it shows that the copy brings along
    // definitions beyond the selection itself.
    EXPECT_FALSE(reread->findBlock("LOGO").isNull());
    const BlockReference copied(*reread, firstReference(*reread, reread->modelSpace(), "MW_TITLE"));
    const BlockReference original(*source, title);
    EXPECT_EQ(copied.position().x, original.position().x);
    EXPECT_EQ(copied.position().y, original.position().y);
    // The fallback differs from the expected origin, so a missing $INSBASE fails the test and does
    // not pass as (0, 0).
    const Point3 base = reread->headerPoint("$INSBASE").value_or(Point3{-1, -1, -1});
    EXPECT_EQ(base.x, 0.0);
    EXPECT_EQ(base.y, 0.0);
}

TEST_P(DrawkitBlockCopy, AnotherBasePointBecomesTheInsertionBase)
{
    DrawingError error;
    const auto copy = copyBlock(*source, {circle}, {120.5, -40, 0}, &error);
    ASSERT_TRUE(copy) << error.message;
    const auto reread = writtenAndRead(*copy);
    ASSERT_TRUE(reread);
    // The base point is stored in the header and must survive the file round trip, here as (120.5,
    // -40).
    const Point3 base = reread->headerPoint("$INSBASE").value_or(Point3{});
    EXPECT_EQ(base.x, 120.5);
    EXPECT_EQ(base.y, -40.0);
    EXPECT_EQ(ezdxfCheck({"audit", path}), "");
}

TEST_P(DrawkitBlockCopy, AnErasedEntityGivesNoCopy)
{
    // The circle in the selection is still live. One erased entity is enough to refuse the whole
    // copy; it is not silently left out.
    source->erase(frame);
    DrawingError error;
    EXPECT_FALSE(copyBlock(*source, {circle, frame}, {0, 0, 0}, &error));
    EXPECT_NE(error.message.find("cannot clone"), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawkitBlockCopy,
                         ::testing::Values("title_blocks_r2018.dxf", "title_blocks_r2000_gbk.dxf"));
