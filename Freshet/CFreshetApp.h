#pragma once
#include "Freshet/UpdateRequest.h"

#include <QString>

// The updater program: chooses its mode from the command line and keeps the
// exit code that its callers read (100 nothing done, 101 updates available,
// 102 updated, 103 failed).
class CFreshetApp {
public:
    static constexpr int kNothingDone = 100;

    // The whole run of the program on its argument vector (the password is
    // blanked in it once read); the exit code.
    static int runProgram(int argc, char** argv);

    // Runs the mode that `commandLine` (the joined argument vector) asks for.
    void InitInstance(const QString& commandLine);
    int ExitInstance() const { return m_exitCode; }

private:
    void runWithoutPluginElements(const QString& commandLine);

    UpdateRequest m_request;
    int m_exitCode = kNothingDone;
};
