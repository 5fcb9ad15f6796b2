/*
 * Runs the DWG reader as a separate Node.js process on one drawing and returns what it wrote to
 * standard output. A run finds the reader's folder, sends both output streams to files in a
 * scratch folder, and waits in short steps so that the time and size limits hold while the process
 * works. Text comes back only after exit code zero and within the size limits; other outcomes give
 * nullopt and a reason through the optional error pointer. The settings are shared by the whole
 * process and read without a lock, so set them before runs start on other threads.
 */
#include "platform/drawkit/DwgReaderProgram.h"

#include "platform/win/Process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace kelto::drawkit {

namespace {
namespace fs = std::filesystem;

constexpr const char* kFolderInTree = "common/platform/dwgread";
constexpr const char* kProgram = "dwgread.mjs";
constexpr const char* kPackage = "node_modules/@mlightcad/libredwg-web/package.json";
// The reader runs the package's large WebAssembly module once: compiling it
// only with V8's quick compiler costs far less time and memory than its
// optimizing one would win back.
constexpr const char* kQuickCompile = "--liftoff-only";
// How much of the reader's error output a message quotes.
constexpr std::size_t kQuotedErrorBytes = 600;
// How often the output size is looked at while the reader runs.
constexpr std::chrono::milliseconds kSizeCheckInterval(200);

struct Settings {
    std::string folder;
    std::chrono::milliseconds timeLimit = DwgReaderProgram::kDefaultTimeLimit;
    std::size_t outputLimit = DwgReaderProgram::kDefaultOutputLimit;
    std::size_t errorLimit = DwgReaderProgram::kDefaultErrorLimit;
};

// A local static is built on first use, so a setter called while other files' globals are still
// being initialised finds it ready.
Settings& settings()
{
    static Settings current;
    return current;
}

bool fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

// A private folder (0700) for the reader's output, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // An empty TMPDIR counts as unset. mkdtemp writes the folder's final name over the six
        // X's, so the pattern must be a writable string; on failure the path stays empty, which is
        // what run() tests.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelto-dwgread-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        else
            m_reason = std::strerror(errno);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_reason;
};

std::uintmax_t sizeOf(const std::string& path)
{
    // A missing file counts as zero bytes, so a stream file that does not exist yet is within its
    // limit.
    std::error_code failed;
    const auto size = fs::file_size(path, failed);
    return failed ? 0 : size;
}

// What the ended reader wrote, no more than `limit` bytes of it.
std::optional<std::string> readWritten(const std::string& path, std::size_t limit)
{
    // The size is checked before the buffer is allocated, so the limit bounds memory too. If fewer
    // bytes arrive than the size promised, the text is cut to those read.
    const std::uintmax_t size = sizeOf(path);
    if (size > limit)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The reader's own message: the last lines of its error output.
std::string quotedError(const std::string& path)
{
    // Only the tail is read: of 5000 bytes the last 600, starting at byte 4400, which may fall
    // inside a line.
    const std::uintmax_t size = sizeOf(path);
    std::ifstream in(path, std::ios::binary);
    if (size > kQuotedErrorBytes)
        in.seekg(static_cast<std::streamoff>(size - kQuotedErrorBytes));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? std::string("no message") : text;
}

// The stream of the reader past its limit, if any: a message saying which.
std::optional<std::string> overLimit(const kelto::win::SpawnOptions& streams, const Settings& limits)
{
    if (sizeOf(streams.standardOutputFile) > limits.outputLimit)
        return "the DWG reader's output is larger than " + std::to_string(limits.outputLimit) + " bytes";
    if (sizeOf(streams.standardErrorFile) > limits.errorLimit)
        return "the DWG reader's error output is larger than " + std::to_string(limits.errorLimit) + " bytes";
    return std::nullopt;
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
    // The search climbs from the program's own folder and takes the nearest match: for
    // /opt/kelto/bin/app it tries /opt/kelto/bin, /opt/kelto, /opt and then /.
    if (found.empty()) {
        const fs::path program(kelto::win::currentExecutablePath());
        for (fs::path up = program.parent_path(); !up.empty(); up = up.parent_path()) {
            std::error_code ignored;
            if (fs::is_directory(up / kFolderInTree, ignored)) {
                found = (up / kFolderInTree).string();
                break;
            }
            // The root is its own parent, so without this stop the loop would never end.
            if (up == up.root_path())
                break;
        }
        if (found.empty()) {
            fail(error, "the DWG reader is missing: no folder " + std::string(kFolderInTree) + " above " +
                            program.parent_path().string());
            return std::nullopt;
        }
    }
    // A folder given by setFolder() passes the same two checks as a found one.
    std::error_code ignored;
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
    const auto readerFolder = folder(error);
    if (!readerFolder)
        return std::nullopt;
    // Lives until run() returns, so each return below also removes the stream files; whatever is
    // needed from them must be copied out before.
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        fail(error, "cannot make a temporary folder for the DWG reader: " + scratch.reason());
        return std::nullopt;
    }
    kelto::win::SpawnOptions options;
    options.quietStreams = true;  // nothing to read on its standard input
    options.standardOutputFile = scratch.path() + "/drawing.json";
    options.standardErrorFile = scratch.path() + "/messages.txt";
    std::string reason;
    // Node takes its own options only before the script; placed after it, the compile flag would
    // reach the script as an argument.
    const auto pid = kelto::win::spawnProcess(
        {"node", kQuickCompile, (fs::path(*readerFolder) / kProgram).string(), path}, options, &reason);
    if (!pid) {
        fail(error, "cannot start the DWG reader with Node.js (node 18 or newer must be on the PATH): " + reason);
        return std::nullopt;
    }

    const Settings& limits = settings();
    const auto deadline = std::chrono::steady_clock::now() + limits.timeLimit;
    kelto::win::ProcessEnd end;
    std::optional<std::string> tooLarge;
    while (!end.ended && !tooLarge && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The wait is cut to the time left: with 50 ms to go it lasts 50 ms, not 200. Sizes are
        // checked after each wait, also the one in which the process ended, so a last burst of
        // output is caught.
        end = kelto::win::waitForProcess(*pid, std::min(left, kSizeCheckInterval));
        tooLarge = overLimit(options, limits);
    }
    // Still running here means too much output or no time left. The process is stopped before the
    // scratch folder it writes to is removed.
    if (!end.ended) {
        kelto::win::terminateProcess(*pid, std::chrono::seconds(1));
        fail(error, tooLarge ? *tooLarge
                             : "the DWG reader did not finish within " + std::to_string(limits.timeLimit.count()) +
                                   " ms");
        return std::nullopt;
    }
    if (tooLarge) {
        fail(error, *tooLarge);
        return std::nullopt;
    }
    if (end.exitCode != 0) {
        const std::string how = end.signal != 0 ? "was ended by signal " + std::to_string(end.signal)
                                                : "failed with exit code " + std::to_string(end.exitCode);
        fail(error, "the DWG reader " + how + ": " + quotedError(options.standardErrorFile));
        return std::nullopt;
    }
    auto answer = readWritten(options.standardOutputFile, limits.outputLimit);
    if (!answer)
        fail(error, overLimit(options, limits).value_or("the DWG reader's output could not be read"));
    return answer;
}

} // namespace kelto::drawkit
