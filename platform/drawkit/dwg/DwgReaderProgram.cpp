/*
 * Keeps one reader process for the whole session and sends it drawings in turn. `run` locks the
 * session, finds the reader's folder, replaces a reader that is not idle or came from another
 * folder, and passes the path on under the current limits. Any failed read drops the reader, so
 * the next drawing starts a new one. Settings are looked up on each run, so a change applies from
 * the next drawing.
 */
#include "platform/drawkit/dwg/DwgReaderProgram.h"

#include "platform/drawkit/dwg/DwgReaderProcess.h"
#include "platform/win/Failure.h"
#include "platform/win/Process.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace kelto::drawkit {

using kelto::win::fail;

namespace {
namespace fs = std::filesystem;

constexpr const char* kFolderInTree = "common/platform/dwgread";
constexpr const char* kProgram = "dwgread.mjs";
constexpr const char* kPackage = "node_modules/@mlightcad/libredwg-web/package.json";
// Each drawing's fresh instance of the package's large WebAssembly module
// runs briefly: compiling it only with V8's quick compiler costs far less
// time and memory than its optimizing one would win back.
constexpr const char* kQuickCompile = "--liftoff-only";

struct Settings {
    // Empty means that the folder is searched for above the executable.
    std::string folder;
    std::chrono::milliseconds timeLimit = DwgReaderProgram::kDefaultTimeLimit;
    std::size_t outputLimit = DwgReaderProgram::kDefaultOutputLimit;
    std::size_t errorLimit = DwgReaderProgram::kDefaultErrorLimit;
};

Settings& settings()
{
    static Settings current;
    return current;
}

// The reader kept for the session, and the folder it was started from. One
// drawing is read at a time, whichever thread asks.
struct Session {
    std::mutex turn;
    std::unique_ptr<DwgReaderProcess> reader;
    std::string folder;
};

Session& session()
{
    // Destroyed at a normal program exit, which also ends a reader still kept here.
    static Session current;
    return current;
}

} // namespace

void DwgReaderProgram::setFolder(std::string folder)
{
    settings().folder = std::move(folder);
}

void DwgReaderProgram::setTimeLimit(std::chrono::milliseconds limit)
{
    settings().timeLimit = limit;
}

void DwgReaderProgram::setOutputLimit(std::size_t bytes)
{
    settings().outputLimit = bytes;
}

void DwgReaderProgram::setErrorLimit(std::size_t bytes)
{
    settings().errorLimit = bytes;
}

std::optional<std::string> DwgReaderProgram::folder(std::string* error)
{
    std::string found = settings().folder;
    if (found.empty()) {
        const fs::path program(kelto::win::currentExecutablePath());
        // Climbs from the executable's folder, so the nearest match wins: for /a/b/app it tries
        // /a/b, /a and then /.
        for (fs::path up = program.parent_path(); !up.empty(); up = up.parent_path()) {
            std::error_code ignored;
            if (fs::is_directory(up / kFolderInTree, ignored)) {
                found = (up / kFolderInTree).string();
                break;
            }
            // The parent of the root is the root itself, so the loop's own condition would never
            // end there.
            if (up == up.root_path())
                break;
        }
        if (found.empty()) {
            fail(error, "the DWG reader is missing: no folder " + std::string(kFolderInTree) + " above " +
                            program.parent_path().string());
            return std::nullopt;
        }
    }
    std::error_code ignored;
    // A folder given through setFolder passes the same two checks. A path that cannot be examined
    // counts as missing.
    if (!fs::is_regular_file(fs::path(found) / kProgram, ignored)) {
        fail(error, "the DWG reader program " + (fs::path(found) / kProgram).string() + " is missing");
        return std::nullopt;
    }
    if (!fs::is_regular_file(fs::path(found) / kPackage, ignored)) {
        fail(error, "the DWG reader's package @mlightcad/libredwg-web is missing in " +
                        (fs::path(found) / "node_modules").string() + " (scripts/setup installs it)");
        return std::nullopt;
    }
    return found;
}

std::optional<std::string> DwgReaderProgram::run(const std::string& path, std::string* error)
{
    const std::lock_guard<std::mutex> lock(session().turn);
    const auto readerFolder = folder(error);
    if (!readerFolder)
        return std::nullopt;
    const Settings& limits = settings();
    // The clock starts after the lock is held: waiting for another drawing costs nothing, but
    // starting a new reader uses up this drawing's time.
    const auto deadline = std::chrono::steady_clock::now() + limits.timeLimit;
    // A reference, so that resetting or assigning it changes the session's own reader.
    auto& reader = session().reader;
    // A reader that died or spoke unasked since its last drawing is ended:
    // the drawing goes to a new one.
    if (reader && (session().folder != *readerFolder || !reader->idle()))
        reader.reset();
    if (!reader) {
        std::string reason;
        reader = DwgReaderProcess::start({"node", kQuickCompile, (fs::path(*readerFolder) / kProgram).string()},
                                         &reason);
        if (!reader) {
            fail(error, "cannot start the DWG reader with Node.js (node 18 or newer must be on the PATH): " + reason);
            return std::nullopt;
        }
        // Recorded only after a successful start, to be compared with the folder found on the next
        // run.
        session().folder = *readerFolder;
    }
    auto answer = reader->read(path, {limits.outputLimit, limits.errorLimit, limits.timeLimit}, deadline, error);
    if (!answer)
        reader.reset();
    return answer;
}

void DwgReaderProgram::endReader()
{
    // Waits for a drawing being read to finish; the process is not cut off in the middle.
    const std::lock_guard<std::mutex> lock(session().turn);
    session().reader.reset();
}

std::optional<pid_t> DwgReaderProgram::readerId()
{
    const std::lock_guard<std::mutex> lock(session().turn);
    if (!session().reader)
        return std::nullopt;
    // The id of the reader kept, without checking whether it still runs.
    return session().reader->id();
}

} // namespace kelto::drawkit
