#include "platform/win/Process.h"

#include "platform/win/Failure.h"
#include "platform/win/ProcessHandle.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kelto::win {
namespace {

using Clock = std::chrono::steady_clock;

// Clears what a parent may have set that a freshly started program should
// not inherit: blocked signals and ignored ones (a parent that ignores SIGPIPE
// must not hand that on).
void prepareSignals(posix_spawnattr_t& attributes)
{
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// The remaining time until `deadline` in poll()'s terms: -1 waits forever.
int pollTimeout(std::optional<Clock::time_point> deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

std::optional<Clock::time_point> deadlineAfter(std::chrono::milliseconds limit)
{
    if (limit == kWaitForever)
        return std::nullopt;
    return Clock::now() + limit;
}

bool passed(std::optional<Clock::time_point> deadline)
{
    return deadline && Clock::now() >= *deadline;
}

// Collects a child of this process that has ended; false while it runs or
// when `pid` is not a child of this process.
bool collectChild(pid_t pid, ProcessEnd& end)
{
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid)
        return false;
    end.ended = true;
    if (WIFEXITED(status))
        end.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return true;
}

bool isOwnChild(pid_t pid)
{
    siginfo_t info {};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Waits for the end through a process descriptor, which becomes readable when
// the process ends. Returns false when no descriptor can be had.
bool waitOnProcessDescriptor(pid_t pid, std::optional<Clock::time_point> deadline)
{
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0)
        return errno == ESRCH;
    pollfd watch {descriptor, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watch, 1, pollTimeout(deadline));
    } while (ready < 0 && errno == EINTR);
    ::close(descriptor);
    return true;
}

// For kernels or sandboxes without process descriptors.
void pollUntilEnded(pid_t pid, std::optional<Clock::time_point> deadline)
{
    while (!passed(deadline)) {
        if (!isProcessAlive(pid))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::optional<pid_t> spawnProcess(const std::vector<std::string>& argv,
                                  const SpawnOptions& options, std::string* error)
{
    if (argv.empty() || argv.front().empty()) {
        fail(error, "no program to start");
        return std::nullopt;
    }
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Pipes and sockets of this program must not stay open in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (options.quietStreams) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // Output files replace the quiet streams; opened before the change of
    // folder, so a relative path names a file in the caller's folder.
    constexpr int kOutputFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    if (!options.standardOutputFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.standardOutputFile.c_str(), kOutputFlags, 0600);
    if (!options.standardErrorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.standardErrorFile.c_str(), kOutputFlags, 0600);
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    prepareSignals(attributes);

    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, arguments.front(), &actions, &attributes,
                                      arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        fail(error, "cannot start " + argv.front() + ": " + std::strerror(result));
        return std::nullopt;
    }
    if (options.handle)
        *options.handle = ProcessHandle(pid);
    return pid;
}

bool isProcessAlive(pid_t pid)
{
    if (pid <= 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // "pid (name) state ...": the name may itself hold ") ".
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

ProcessEnd waitForProcess(pid_t pid, std::chrono::milliseconds limit)
{
    ProcessEnd end;
    if (pid <= 0) {
        end.error = "no process id";
        return end;
    }
    if (collectChild(pid, end))
        return end;
    const bool child = isOwnChild(pid);
    if (!child && !isProcessAlive(pid)) {
        end.ended = true;
        return end;
    }
    const auto deadline = deadlineAfter(limit);
    if (!waitOnProcessDescriptor(pid, deadline))
        pollUntilEnded(pid, deadline);
    if (child)
        collectChild(pid, end);
    else
        end.ended = !isProcessAlive(pid);
    return end;
}

bool terminateProcess(pid_t pid, std::chrono::milliseconds grace)
{
    if (pid <= 0)
        return false;
    if (::kill(pid, SIGTERM) != 0 && errno == ESRCH)
        return true;
    if (waitForProcess(pid, grace).ended)
        return true;
    ::kill(pid, SIGKILL);
    return waitForProcess(pid, std::chrono::seconds(5)).ended;
}

pid_t currentProcessId()
{
    return ::getpid();
}

std::string currentExecutablePath()
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace kelto::win
