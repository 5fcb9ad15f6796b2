// The drawing_geometry fuzz target starts from its seeds: each must be a
// drawing the kit reads, and together they must reach what the target is
// for: blocks nested in blocks, arrayed references and the cloner's path
// through the blocks references show.
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/geometry/GeometryWalker.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::GeometryWalker;
using kelto::drawkit::ObjectId;

std::filesystem::path seedFolder()
{
    return std::filesystem::path(kelto::testing::sourceDir()) / "testing/fuzz/corpus/drawing_geometry";
}

// What a seed reaches: "nesting" when a block a model space entity shows
// shows another block, "array" when a reference has more than one copy,
// "cloned block" when cloning the model space brings a block along.
std::set<std::string> reachedBy(const Database& drawing)
{
    std::set<std::string> reached;
    const GeometryWalker walker(drawing);
    for (ObjectId id : drawing.entities(drawing.modelSpace())) {
        const kelto::drawkit::DbObject& entity = *drawing.object(id);
        const ObjectId block = walker.shownBlock(entity);
        if (block.isNull())
            continue;
        int copies = 0;
        walker.forEachCopy(entity, block, [&copies](const kelto::drawkit::Placement&) { return ++copies < 2; });
        if (copies > 1)
            reached.insert("array");
        for (ObjectId inner : drawing.entities(block)) {
            if (!walker.shownBlock(*drawing.object(inner)).isNull())
                reached.insert("nesting");
        }
    }
    const auto target = Database::createNew("AC1018");
    const std::size_t blocksBefore = target->tableRecords("BLOCK_RECORD").size();
    kelto::drawkit::EntityCloner(drawing, *target, kelto::drawkit::DuplicateRecords::KeepExisting)
        .clone(drawing.entities(drawing.modelSpace()), target->modelSpace());
    if (target->tableRecords("BLOCK_RECORD").size() > blocksBefore)
        reached.insert("cloned block");
    return reached;
}

TEST(GeometrySeeds, TheKitReadsEachAndTogetherTheyReachBlocks)
{
    std::set<std::string> reached;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seedFolder())) {
        ++seeds;
        DrawingError error;
        const auto drawing = Database::readFile(entry.path().string(), &error);
        if (!drawing) {
            ADD_FAILURE() << entry.path().filename() << " is not read: " << error.message;
            continue;
        }
        const std::set<std::string> own = reachedBy(*drawing);
        reached.insert(own.begin(), own.end());
    }
    ASSERT_GT(seeds, 0);
    EXPECT_EQ(reached, (std::set<std::string>{"array", "cloned block", "nesting"}));
}

} // namespace
