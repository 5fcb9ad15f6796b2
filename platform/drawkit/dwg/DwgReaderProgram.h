#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include <sys/types.h>

namespace kelto::drawkit {

// The DWG reader: a Node.js program of the kit ("dwgread.mjs" with the
// LibreDWG WebAssembly package beside it, in the reader folder) that answers
// each DWG file with the drawing as JSON. It runs as a separate program,
// started on the program's first DWG read and kept for the session: each
// drawing is sent to it by path and read in a fresh library instance, under a
// time limit and an output size limit per drawing; a crash, time-out,
// over-limit answer or damaged file ends that reader (the next read starts a
// new one) and is a clear error, never a hang. It ends with the program and
// leaves no file behind. Reads from several threads take turns.
//
// The reader folder is "common/platform/dwgread/" in the first folder, going
// up from the running program's, that has one (the staged and installed
// trees do), unless a program or test names it.
class DwgReaderProgram {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit = std::chrono::minutes(3);
    // The answer is about three and a half times the size of the DWG file:
    // this takes drawings of some 70 MB. Only what was written is read.
    static constexpr std::size_t kDefaultOutputLimit = std::size_t{256} << 20;
    // The reader's messages are a few lines; more is a reader gone wrong.
    static constexpr std::size_t kDefaultErrorLimit = std::size_t{1} << 20;

    // Settings of the whole program; tests shorten the limits. An empty
    // folder means the one found from the running program.
    static void setFolder(std::string folder);
    static void setTimeLimit(std::chrono::milliseconds limit);
    static void setOutputLimit(std::size_t bytes);
    static void setErrorLimit(std::size_t bytes);

    // The drawing at `path` as the reader's JSON, or nothing with `error`
    // saying why.
    static std::optional<std::string> run(const std::string& path, std::string* error);

    // Ends the reader kept for the session, if any; the next read starts one.
    static void endReader();
    // The process id of the reader kept for the session, if one runs.
    static std::optional<pid_t> readerId();

private:
    static std::optional<std::string> folder(std::string* error);
};

} // namespace kelto::drawkit
