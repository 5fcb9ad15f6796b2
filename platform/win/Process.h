#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kelto::win {

// Starting, watching and ending programs. A program is always started from an
// argument vector, never through a shell, at the priority of its parent, with
// the standard streams of its parent and no other inherited descriptor.

class ProcessHandle;

struct SpawnOptions {
    std::string workingFolder;  // empty: the caller's current folder
    // Standard input, output and error on /dev/null instead of the parent's:
    // for a program that nothing reads from, which must neither write into
    // the caller's terminal nor die writing into a pipe that nobody reads.
    bool quietStreams = false;
    // When given, receives a handle on the started process (ProcessHandle.h).
    ProcessHandle* handle = nullptr;
    // Files that take the program's standard output and error, created (mode
    // 0600) or emptied; empty: the parent's stream (or /dev/null when quiet).
    std::string standardOutputFile;
    std::string standardErrorFile;
};

// Starts argv[0] (looked up on PATH when it has no "/") with `argv`.
// Returns the process id, or nothing with a reason in `error`. The caller
// that keeps a handle (SpawnOptions::handle) must not collect the child by
// its id before the handle is taken, which spawnProcess does at once.
std::optional<pid_t> spawnProcess(const std::vector<std::string>& argv,
                                  const SpawnOptions& options = {},
                                  std::string* error = nullptr);

// Whether a process with this id exists and has not ended (a process that has
// ended but was not yet collected by its parent counts as ended).
bool isProcessAlive(pid_t pid);

inline constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

struct ProcessEnd {
    bool ended = false;    // false: still running when the limit passed, or the wait failed
    int exitCode = -1;     // for a child of this process that exited normally
    int signal = 0;        // for a child of this process that a signal ended
    std::string error;     // why the wait failed
};

// Waits up to `limit` for the process to end. A child of this process is
// collected, so its exit code is known; for any other process only the end is seen.
ProcessEnd waitForProcess(pid_t pid, std::chrono::milliseconds limit);

// Asks the process to end (SIGTERM) and ends it (SIGKILL) when it is still
// there after `grace`. Returns true once it has ended.
bool terminateProcess(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(5));

pid_t currentProcessId();
// The full path of the running program; empty when it cannot be read.
std::string currentExecutablePath();

} // namespace kelto::win
