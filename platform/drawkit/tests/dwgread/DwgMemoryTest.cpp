/*
 * Measures how far the peak of resident memory rises while one small drawing is read, and expects
 * less than 64 MB. A forked child does the reading and sends the result through a pipe as text:
 * either a number of kB or the reason there is none. The test tells the two by the last character,
 * and skips where the peak cannot be reset.
 */
#include "../DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "testing/PeakMemory.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::memoryKb;
using kelto::testing::resetPeakMemory;

namespace {

const char* const kNoPeakReset = "the peak of resident memory cannot be set back here";

// In a child process, so that nothing this suite did before counts: how many
// kB the peak grew while the drawing was read, or a message why not known.
std::string peakGrowthReading(const std::string& drawing)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string answer = kNoPeakReset;
        if (resetPeakMemory()) {
            // The peak keeps its highest value even after memory is freed, so peak minus this
            // starting size also counts what the read used only for a while.
            const long before = memoryKb("VmRSS");
            DrawingError error;
            const bool read = Database::readFile(drawing, &error) != nullptr;
            answer = read ? std::to_string(memoryKb("VmHWM") - before) : error.message;
        }
        const bool sent = ::write(channel[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    // The loop stops at end of file, which comes only when no write end is open; that is why the
    // parent closes its own copy first.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

} // namespace

TEST(DrawkitDwgMemory, ReadingASmallDrawingGrowsThePeakByLittle)
{
    DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
    const std::string growth = peakGrowthReading(dwgFixturePath("sample_2018.dwg"));
    DwgReaderProgram::setFolder({});
    if (growth == kNoPeakReset)
        GTEST_SKIP() << growth;
    ASSERT_FALSE(growth.empty());
    ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(growth.back()))) << growth;
    EXPECT_LT(std::stol(growth), 64 * 1024) << "kB";
}
