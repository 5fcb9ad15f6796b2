#pragma once
#include <string>

namespace kelto::win {

// Writes a crash dump when the program dies of a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) and then ends it with exit code 128 plus
// the signal number. The dump is a text file in `folder`, named by the local
// time through `namePattern` (see formatDumpName), holding the signal, the
// fault address and a backtrace. The handler uses async-signal-safe calls
// only; when the file cannot be created it says so on standard error, naming
// the path. The folder is not created here.
class CrashDumpWriter {
public:
    // Installs the handler for the whole process (once; a second call
    // replaces folder and pattern). False with a reason when the pattern is
    // not a valid dump name or the path is too long.
    static bool install(const std::string& folder, const std::string& namePattern,
                        std::string* error = nullptr);

private:
    CrashDumpWriter() = delete;
};

} // namespace kelto::win
