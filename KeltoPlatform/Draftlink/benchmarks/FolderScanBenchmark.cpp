// How long the drawing read's folder scan takes beside a drawing that shares
// its folder with many files that are no drawings (101 021 empty files), to
// compare with the drawing alone. Prints the best of several rounds in ms.
#include "KeltoPlatform/Draftlink/DrawingFolderScan.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOtherFiles = 101021;
constexpr int kRounds = 5;

double bestScanMs(const std::string& folder)
{
    double best = 1e12;
    for (int round = 0; round < kRounds; ++round) {
        DrawingFolderScan scan;
        const Clock::time_point start = Clock::now();
        const std::size_t found = scan.drawings(folder).size();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (found != 1 || scan.limitReached())
            std::fprintf(stderr, "unexpected: %zu drawings, limit %d\n", found, scan.limitReached());
        best = std::min(best, ms);
    }
    return best;
}

} // namespace

int main()
{
    std::error_code error;
    const kelto::testing::TempDir memory(std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "");
    const std::string alone = memory.file("alone");
    const std::string crowded = memory.file("crowded");
    for (const std::string& folder : {alone, crowded}) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/A.dwg") << "0\nEOF\n";
    }
    for (int index = 0; index < kOtherFiles; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "/note%06d.txt", index);
        std::ofstream(crowded + name);
    }
    std::printf("drawing alone: %.1f ms\n", bestScanMs(alone));
    std::printf("beside %d other files: %.1f ms\n", kOtherFiles, bestScanMs(crowded));
    return 0;
}
