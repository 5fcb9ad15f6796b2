// Reads and writes a drawing of 200 000 entities and sets the times beside
// ezdxf's readfile and saveas on the same file.
//   drawkit_dxf_benchmark [entity count]

#include "platform/drawkit/benchmarks/BenchmarkDrawing.h"

#include "platform/drawkit/db/Database.h"


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kelto::drawkit;
using namespace kelto::drawkit::bench;

namespace {

// Reads the number that follows the first "key " in the text: "readfile 1.25" with the key
// "readfile" gives 1.25. A missing key gives 0.0, as does text that is not a number.
double valueAfter(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key + " ");
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + key.size() + 1);
}

} // namespace

// Exits with 1 when the drawing cannot be written or read back, and with 2 when the Python run
// gave no output, though the kit's own times are still printed then.
int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    const std::string path = writeDrawing(count, "drawkit-bench");
    if (path.empty())
        return 1;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    DrawingError error;

    // Larger than any real time, so the first round replaces it; the fastest of the three rounds
    // is kept.
    double readSeconds = 1e9;
    double writeSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        double seconds = 0.0;
        const auto drawing = timedRead(path, seconds);
        if (!drawing)
            return 1;
        readSeconds = std::min(readSeconds, seconds);
        const auto start = std::chrono::steady_clock::now();
        // Goes to a second file, so that later rounds and ezdxf still read the original drawing.
        drawing->writeFile((folder / "copy.dxf").string(), &error);
        writeSeconds = std::min(writeSeconds, secondsSince(start));
    }

    const std::string script = std::string(KELTO_DRAWKIT_BENCHMARK_DIR) + "/ezdxf_timing.py";
    const std::string ezdxf = runPython({script, path}, (folder / "ezdxf.txt").string()).value_or("");
    const double ezdxfRead = valueAfter(ezdxf, "readfile");
    const double ezdxfWrite = valueAfter(ezdxf, "saveas");

    std::printf("drawing: %d entities, %.1f MB\n", count, std::filesystem::file_size(path) / 1e6);
    std::printf("%-8s %12s %12s %10s\n", "", "drawkit s", "ezdxf s", "ratio");
    // The ratio is ezdxf's time over the kit's: 2.0 s against 0.5 s prints 4.0x. Without ezdxf
    // times it prints 0.0x.
    std::printf("%-8s %12.3f %12.3f %9.1fx\n", "read", readSeconds, ezdxfRead, ezdxfRead / readSeconds);
    std::printf("%-8s %12.3f %12.3f %9.1fx\n", "write", writeSeconds, ezdxfWrite, ezdxfWrite / writeSeconds);
    std::filesystem::remove_all(folder);
    return ezdxf.empty() ? 2 : 0;
}
