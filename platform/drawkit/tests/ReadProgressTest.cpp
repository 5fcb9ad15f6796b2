// What a drawing read tells its host's progress meter: one start and one
// stop around the read, whatever its end, and one step per hundredth of the
// file read, none twice when the read starts over.
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ProgressMeter.h"
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::test::fixturePath;
using kelto::drawkit::test::readBytes;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

class RecordedMeter : public kelto::drawkit::ProgressMeter {
public:
    void start(const std::string& displayString) override { events.push_back("start " + displayString); }
    void stop() override { events.push_back("stop"); }
    void meterProgress() override
    {
        ++steps;
        if (events.back() != "step")
            events.push_back("step");
    }
    void setLimit(int limit) override { events.push_back("limit " + std::to_string(limit)); }

    std::vector<std::string> events;
    int steps = 0;
};

struct ReadRow {
    const char* name;
    // The file's text, made from the committed r2018 title-block drawing.
    std::string (*text)(const std::string& drawing);
    bool read;
    int steps;
};

class ReadProgress : public ::testing::TestWithParam<ReadRow> {};

std::string whole(const std::string& drawing)
{
    return drawing;
}

std::string mixedLineEnds(const std::string& drawing)
{
    // Read twice: the first line's end says "\r\n", the first pass meets a
    // lone "\n" and starts over.
    std::string text = drawing;
    text.replace(text.find('\n'), 1, "\r\n");
    return text;
}

std::string cutHalfWay(const std::string& drawing)
{
    return drawing.substr(0, drawing.size() / 2);
}

std::string notADrawing(const std::string&)
{
    return "this is no drawing\n";
}

TEST_P(ReadProgress, StartsAndStopsOnceAndStepsForward)
{
    const ReadRow& row = GetParam();
    const kelto::testing::TempDir folder;
    const std::string path = folder.write("plan.dxf", row.text(readBytes(fixturePath("title_blocks_r2018.dxf"))));
    RecordedMeter meter;
    DrawingError error;
    const auto database = Database::readFile(path, &error, &meter);

    EXPECT_EQ(database != nullptr, row.read) << error.message;
    ASSERT_GE(meter.events.size(), 3u);
    EXPECT_EQ(meter.events.front(), "start Loading plan.dxf");
    EXPECT_EQ(meter.events[1], "limit 100");
    EXPECT_EQ(meter.events.back(), "stop");
    EXPECT_EQ(std::count(meter.events.begin(), meter.events.end(), "stop"), 1);
    EXPECT_EQ(meter.steps, row.steps);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ReadProgress,
                         ::testing::Values(ReadRow{"Whole", whole, true, 100},
                                           ReadRow{"ReadTwiceForItsLineEnds", mixedLineEnds, true, 100},
                                           // The whole text is read before its missing end is found.
                                           ReadRow{"CutHalfWay", cutHalfWay, false, 100},
                                           // Refused before a pair is read.
                                           ReadRow{"NotADrawing", notADrawing, false, 0}),
                         CaseName());

TEST(ReadProgressMissing, AFileThatIsNotThereStartsAndStopsTheMeter)
{
    const kelto::testing::TempDir folder;
    RecordedMeter meter;
    DrawingError error;
    EXPECT_EQ(Database::readFile(folder.file("gone.dxf"), &error, &meter), nullptr);
    EXPECT_EQ(meter.events, (std::vector<std::string>{"start Loading gone.dxf", "limit 100", "stop"}));
}

} // namespace
