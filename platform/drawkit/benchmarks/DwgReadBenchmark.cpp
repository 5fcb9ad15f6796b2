// Opens each DWG test drawing, then the DXF the kit wrote from it, and prints
// per drawing: the DWG file's size, the first DWG open of a program (which
// starts the reader kept for its session), the mean of the later opens of the
// same drawing in that program, the DXF open, the start of an empty Node.js
// (`node -e 0`, the floor of a reader process), the kit process's peak memory
// while it read the DWG and the reader's.
//   drawkit_dwg_benchmark [reader folder]

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/win/Process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelto::drawkit;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double nodeStartSeconds()
{
    kelto::win::SpawnOptions quiet;
    quiet.quietStreams = true;
    const auto start = std::chrono::steady_clock::now();
    const auto pid = kelto::win::spawnProcess({"node", "-e", "0"}, quiet);
    if (!pid)
        return -1.0;
    kelto::win::waitForProcess(*pid, kelto::win::kWaitForever);
    return secondsSince(start);
}

constexpr int kLaterReads = 3;

// The peak resident memory of process `id` in kB, or -1.
long peakKbOf(pid_t id)
{
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct DwgRead {
    double seconds = -1.0;       // the first read
    double laterSeconds = -1.0;  // the mean of the later ones
    long kitPeakKb = -1;     // of the process that read it
    long readerPeakKb = -1;  // of the reader it ran
};

// Reads the drawing in a child process of its own, so that its peak memory is
// the reads' alone, first and again, and saves it as DXF at `saved`.
DwgRead readInChild(const std::string& drawing, const std::string& saved)
{
    DwgRead read;
    int channel[2];
    if (::pipe(channel) != 0)
        return read;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        DrawingError error;
        const auto database = Database::readFile(drawing, &error);
        const double seconds = secondsSince(start);
        bool written = database && database->writeFile(saved, &error);
        const auto later = std::chrono::steady_clock::now();
        for (int read = 0; read < kLaterReads && written; ++read)
            written = Database::readFile(drawing, &error) != nullptr;
        if (!written)
            std::fprintf(stderr, "%s: %s\n", drawing.c_str(), error.message.c_str());
        const double laterSeconds = secondsSince(later) / kLaterReads;
        struct rusage self {};
        ::getrusage(RUSAGE_SELF, &self);
        const auto reader = DwgReaderProgram::readerId();
        const DwgRead measured{seconds, laterSeconds, self.ru_maxrss, reader ? peakKbOf(*reader) : -1};
        DwgReaderProgram::endReader();
        const bool sent = ::write(channel[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
        ::_exit(written && sent ? 0 : 1);
    }
    ::close(channel[1]);
    if (child > 0 && ::read(channel[0], &read, sizeof read) != static_cast<ssize_t>(sizeof read))
        read = DwgRead{};
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    DwgReaderProgram::setFolder(argc > 1 ? argv[1] : KELTO_DRAWKIT_DWG_READER_DIR);
    const std::filesystem::path fixtures(KELTO_DRAWKIT_DWG_FIXTURE_DIR);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kelto-dwg-benchmark.dxf";
    std::printf("%-22s %8s %8s %8s %8s %10s %8s %10s\n", "drawing", "DWG kB", "DWG s", "again s", "DXF s",
                "node -e 0", "kit MB", "reader MB");
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() != ".dwg")
            continue;
        const DwgRead fromDwg = readInChild(entry.path().string(), scratch.string());
        if (fromDwg.seconds < 0) {
            std::printf("%-22s not read\n", entry.path().filename().c_str());
            continue;
        }
        DrawingError error;
        const auto start = std::chrono::steady_clock::now();
        const auto fromDxf = Database::readFile(scratch.string(), &error);
        const double dxfSeconds = fromDxf ? secondsSince(start) : -1.0;
        std::printf("%-22s %8.0f %8.3f %8.3f %8.4f %10.3f %8.1f %10.1f\n", entry.path().filename().c_str(),
                    static_cast<double>(entry.file_size()) / 1024.0, fromDwg.seconds, fromDwg.laterSeconds,
                    dxfSeconds, nodeStartSeconds(),
                    static_cast<double>(fromDwg.kitPeakKb) / 1024.0, static_cast<double>(fromDwg.readerPeakKb) / 1024.0);
    }
    std::filesystem::remove(scratch);
    return 0;
}
