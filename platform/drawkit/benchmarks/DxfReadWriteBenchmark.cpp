// Reads and writes a drawing of 200 000 entities and sets the times beside
// ezdxf's readfile and saveas on the same file.
//   drawkit_dxf_benchmark [entity count]

#include "platform/drawkit/BlockReference.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/EntityFactory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace kelto::drawkit;

extern char** environ;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<Database> makeDrawing(int count)
{
    auto drawing = Database::createNew("AC1032");
    const ObjectId tag = drawing->createBlock("TAG", {0, 0, 0});
    drawing->appendEntity(tag, EntityFactory::circle({}, {0, 0, 0}, 2));
    drawing->appendEntity(tag, EntityFactory::attributeDefinition({}, "编号", "No", "0", {3, 0, 0}, 2.5, 10));
    const ObjectId model = drawing->modelSpace();
    for (int i = 0; i < count; ++i) {
        const double x = (i % 500) * 10.0;
        const double y = (i / 500) * 10.0;
        switch (i % 5) {
        case 0: drawing->appendEntity(model, EntityFactory::line({}, {x, y, 0}, {x + 8, y + 3, 0})); break;
        case 1: drawing->appendEntity(model, EntityFactory::circle({}, {x, y, 0}, 3.5)); break;
        case 2: drawing->appendEntity(model, EntityFactory::text({}, "零件 " + std::to_string(i), {x, y, 0}, 2.5, "Standard")); break;
        case 3: drawing->appendEntity(model, EntityFactory::polyline({}, {{x, y, 0}, {x + 5, y, 0}, {x + 5, y + 5, 0}}, true)); break;
        default: BlockReference::create(*drawing, model, tag, {x, y, 0}); break;
        }
    }
    return drawing;
}

std::string runEzdxf(const std::string& script, const std::string& drawing, const std::string& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {"/usr/bin/python3", script.c_str(), drawing.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) < 0 || status != 0)
        return {};
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double valueAfter(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key + " ");
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + key.size() + 1);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("drawkit-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "large.dxf").string();
    DrawingError error;
    if (!makeDrawing(count)->writeFile(path, &error)) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return 1;
    }

    double readSeconds = 1e9;
    double writeSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        const auto drawing = Database::readFile(path, &error);
        readSeconds = std::min(readSeconds, secondsSince(start));
        if (!drawing) {
            std::fprintf(stderr, "%s\n", error.message.c_str());
            return 1;
        }
        start = std::chrono::steady_clock::now();
        drawing->writeFile((folder / "copy.dxf").string(), &error);
        writeSeconds = std::min(writeSeconds, secondsSince(start));
    }

    const std::string script = std::string(KELTO_DRAWKIT_BENCHMARK_DIR) + "/ezdxf_timing.py";
    const std::string ezdxf = runEzdxf(script, path, (folder / "ezdxf.txt").string());
    const double ezdxfRead = valueAfter(ezdxf, "readfile");
    const double ezdxfWrite = valueAfter(ezdxf, "saveas");

    std::printf("drawing: %d entities, %.1f MB\n", count, std::filesystem::file_size(path) / 1e6);
    std::printf("%-8s %12s %12s %10s\n", "", "drawkit s", "ezdxf s", "ratio");
    std::printf("%-8s %12.3f %12.3f %9.1fx\n", "read", readSeconds, ezdxfRead, ezdxfRead / readSeconds);
    std::printf("%-8s %12.3f %12.3f %9.1fx\n", "write", writeSeconds, ezdxfWrite, ezdxfWrite / writeSeconds);
    std::filesystem::remove_all(folder);
    return ezdxf.empty() ? 2 : 0;
}
