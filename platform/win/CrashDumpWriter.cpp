/*
 * Prepares a fatal-signal handler ahead of time and, when a signal arrives, writes a text report
 * and ends the process. install checks its arguments, fills the static buffers and registers
 * onFatalSignal last, so the handler finds them complete. The handler builds the file name with
 * dumpPath and sends the report through writeText and writeNumber, which need neither the heap nor
 * stdio.
 */
#include "platform/win/CrashDumpWriter.h"

#include "platform/win/DumpFileName.h"
#include "platform/win/Failure.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace kelto::win {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 128;

// Everything the handler needs is prepared at installation, so that it only
// reads these at the time of the crash.
char g_folder[PATH_MAX];
char g_pattern[NAME_MAX + 1];
long g_utcOffsetSeconds = 0;
std::atomic<bool> g_crashing{false};
alignas(16) char g_signalStack[64 * 1024];

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    }
    return "signal";
}

// write may take just part of the text, so the loop continues from where it stopped. An error ends
// the output silently, since the handler has nowhere better to report it.
void writeText(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Digits are filled in from the end of the buffer, and the do loop makes zero print as "0". The
// bases used here, 10 and 16, need at most 20 digits for a 64-bit value.
void writeNumber(int fd, unsigned long value, unsigned base)
{
    char digits[32];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0);
    writeText(fd, digits + at);
}

void writeReport(int fd, int signal, const siginfo_t* info)
{
    writeText(fd, "Fatal signal ");
    writeNumber(fd, static_cast<unsigned long>(signal), 10);
    writeText(fd, " (");
    writeText(fd, signalName(signal));
    writeText(fd, ")\nFault address: 0x");
    writeNumber(fd, reinterpret_cast<unsigned long>(info ? info->si_addr : nullptr), 16);
    writeText(fd, "\nProcess: ");
    writeNumber(fd, static_cast<unsigned long>(::getpid()), 10);
    writeText(fd, "\nBacktrace:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
}

bool dumpPath(char* path, size_t size)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t milliseconds = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const size_t folderLength = std::strlen(g_folder);
    if (folderLength >= size)
        return false;
    // The folder is empty or ends in "/", so the name follows directly: after "/var/dumps/" it
    // starts at offset 11.
    std::memcpy(path, g_folder, folderLength);
    return formatDumpName(path + folderLength, size - folderLength, g_pattern,
                          dumpTimeAt(milliseconds, g_utcOffsetSeconds));
}

// Ends the process instead of returning, because returning from a fault would run the failing
// instruction again. SIGSEGV, number 11 on Linux, gives exit code 139.
void onFatalSignal(int signal, siginfo_t* info, void*)
{
    // A second thread that crashes meanwhile waits for the first to end the process.
    if (g_crashing.exchange(true)) {
        for (;;)
            ::pause();
    }
    char path[PATH_MAX + NAME_MAX + 2];
    const bool named = dumpPath(path, sizeof path);
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, and mode 0600 keeps the
    // memory addresses in the report private to the user.
    const int fd = named ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    if (fd < 0) {
        writeText(STDERR_FILENO, "Cannot create the crash dump ");
        // When dumpPath failed, `path` may be unterminated, so the folder is printed in its place.
        writeText(STDERR_FILENO, named ? path : g_folder);
        writeText(STDERR_FILENO, "\n");
    } else {
        writeReport(fd, signal, info);
        ::close(fd);
        writeText(STDERR_FILENO, "Crash dump written to ");
        writeText(STDERR_FILENO, path);
        writeText(STDERR_FILENO, "\n");
    }
    ::_exit(128 + signal);
}

} // namespace

bool CrashDumpWriter::install(const std::string& folder, const std::string& namePattern, std::string* error)
{
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (prefix.size() >= sizeof g_folder || namePattern.size() >= sizeof g_pattern)
        return fail(error, "the crash dump path is too long");
    // A trial run with an all-zero time finds bad conversions while an error can still be
    // returned. A slash is refused so that the name stays within the folder.
    char trial[NAME_MAX + 1];
    if (namePattern.find('/') != std::string::npos
        || !formatDumpName(trial, sizeof trial, namePattern.c_str(), DumpTime{}))
        return fail(error, "\"" + namePattern + "\" is not a valid crash dump file name");

    // The local time's offset is taken now: the handler cannot read the time zone.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    g_utcOffsetSeconds = local.tm_gmtoff;
    std::memcpy(g_folder, prefix.c_str(), prefix.size() + 1);
    std::memcpy(g_pattern, namePattern.c_str(), namePattern.size() + 1);

    // backtrace() loads its unwinder on first use, which is not safe in a handler.
    void* frame = nullptr;
    ::backtrace(&frame, 1);

    // A stack of its own, so that a stack overflow can still be reported.
    stack_t stack {};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO passes the fault address, SA_ONSTACK selects the stack set above, and
    // SA_RESETHAND restores the default action, so the same fault inside the handler kills the
    // process instead of entering it again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) {
        if (::sigaction(signal, &action, nullptr) != 0)
            return fail(error, std::string("cannot handle ") + signalName(signal));
    }
    return true;
}

} // namespace kelto::win
