#pragma once
#include <QString>

// The client's crash filter. After install, a fatal signal writes a dump
// named after the local time ("2024-03-05-07_08_09_045.dmp") into the "Log"
// folder beside the program and ends the process with a non-zero code; the
// exit sequence does not run and no window is shown, since a signal handler
// can show none. The folder is not created: without it the dump cannot be
// written and the failure, naming the path, goes to standard error.
class CrashFilter {
public:
    static constexpr char kDumpNamePattern[] = "%04d-%02d-%02d-%02d_%02d_%02d_%03d.dmp";

    // False when the handler could not be installed.
    static bool install(const QString& programDir);
    // The "Log" folder beside the program, whatever the case of its name;
    // "log" below the program folder when there is none.
    static QString dumpFolder(const QString& programDir);

private:
    CrashFilter() = delete;
};
