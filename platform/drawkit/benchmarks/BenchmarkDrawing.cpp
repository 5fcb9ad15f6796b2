/*
 * Builds a grid drawing in memory, saves it as DXF under the temporary folder, times reading it
 * back and runs Python for its printed output. writeDrawing gets its drawing from makeDrawing and
 * returns the path that timedRead takes. A failed write comes back as an empty path, a failed read
 * as null and a failed Python run as nullopt, so callers test each result before going on.
 */
#include "platform/drawkit/benchmarks/BenchmarkDrawing.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/EntityFactory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace kelto::drawkit::bench {

std::unique_ptr<Database> makeDrawing(int count)
{
    auto drawing = Database::createNew("AC1032");
    // The block has to exist before the loop, since every fifth entity refers to it by this id.
    const ObjectId tag = drawing->createBlock("TAG", {0, 0, 0});
    drawing->appendEntity(tag, EntityFactory::circle({}, {0, 0, 0}, 2));
    drawing->appendEntity(tag, EntityFactory::attributeDefinition({}, "编号", "No", "0", {3, 0, 0}, 2.5, 10));
    const ObjectId model = drawing->modelSpace();
    for (int i = 0; i < count; ++i) {
        // Rows hold 500 entities, 10 units apart. For i = 1203, x is 203 * 10 = 2030 and the
        // integer division gives y = 2 * 10 = 20; 1203 % 5 = 3 makes it a polyline.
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

std::string writeDrawing(int count, const std::string& prefix)
{
    // The process id keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "large.dxf").string();
    DrawingError error;
    if (!makeDrawing(count)->writeFile(path, &error)) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return {};
    }
    return path;
}

std::unique_ptr<Database> timedRead(const std::string& path, double& seconds)
{
    DrawingError error;
    const auto start = std::chrono::steady_clock::now();
    auto drawing = Database::readFile(path, &error);
    // Taken before the null check, so `seconds` is set for a failed read as well and printing the
    // error is not timed.
    seconds = secondsSince(start);
    if (!drawing)
        std::fprintf(stderr, "%s\n", error.message.c_str());
    return drawing;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<std::string> runPython(const std::vector<std::string>& arguments, const std::string& outputPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn wants non-const pointers. They point into `arguments`, which must stay unchanged
    // until the spawn, and the list has to end with a null pointer.
    std::vector<char*> argv{const_cast<char*>("/usr/bin/python3")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The wait happens only if the spawn succeeded. A non-zero status covers both a failing exit
    // code and an end by signal.
    if (spawned != 0 || waitpid(pid, &status, 0) < 0 || status != 0)
        return std::nullopt;
    std::ifstream in(outputPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kelto::drawkit::bench
