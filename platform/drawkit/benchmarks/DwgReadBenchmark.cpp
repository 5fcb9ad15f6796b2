// Opens each DWG test drawing, then the DXF the kit wrote from it, and prints
// both times and their ratio: what running the DWG reader costs.
//   drawkit_dwg_benchmark [reader folder]

#include "platform/drawkit/Database.h"
#include "platform/drawkit/DwgReaderProgram.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace kelto::drawkit;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    DwgReaderProgram::setFolder(argc > 1 ? argv[1] : KELTO_DRAWKIT_DWG_READER_DIR);
    const std::filesystem::path fixtures(KELTO_DRAWKIT_DWG_FIXTURE_DIR);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kelto-dwg-benchmark.dxf";
    std::printf("%-22s %10s %10s %8s\n", "drawing", "DWG s", "DXF s", "ratio");
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() != ".dwg")
            continue;
        DrawingError error;
        auto start = std::chrono::steady_clock::now();
        const auto fromDwg = Database::readFile(entry.path().string(), &error);
        const double dwgSeconds = secondsSince(start);
        if (!fromDwg || !fromDwg->writeFile(scratch.string(), &error)) {
            std::printf("%-22s %s\n", entry.path().filename().c_str(), error.message.c_str());
            continue;
        }
        start = std::chrono::steady_clock::now();
        const auto fromDxf = Database::readFile(scratch.string(), &error);
        const double dxfSeconds = secondsSince(start);
        std::printf("%-22s %10.3f %10.4f %8.0f\n", entry.path().filename().c_str(), dwgSeconds, dxfSeconds,
                    fromDxf ? dwgSeconds / dxfSeconds : 0.0);
    }
    std::filesystem::remove(scratch);
    return 0;
}
