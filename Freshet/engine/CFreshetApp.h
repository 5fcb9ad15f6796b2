#pragma once
#include "Freshet/engine/UpdateRequest.h"

#include <QString>

class UpdateEngine;
class UpdaterFiles;

// The updater program: chooses its mode from the command line and keeps the
// exit code that its callers read. One run at a time: a start that finds
// another running does nothing, except the self-replacement, which waits for
// the run that started it. Every other start first settles what an earlier
// run left unfinished.
class CFreshetApp {
public:
    static constexpr int kNothingDone = 100;
    static constexpr int kUpdatesAvailable = 101;
    static constexpr int kUpdated = 102;
    static constexpr int kUpdateFailed = 103;

    // The whole run of the program on its argument vector (the password is
    // blanked in it once read); the exit code.
    static int runProgram(int argc, char** argv);

    // Runs the mode that `commandLine` (the joined argument vector) asks for.
    void InitInstance(const QString& commandLine);
    int ExitInstance() const { return m_exitCode; }

private:
    // False, with a box naming the folder and 103, when this user cannot write it.
    bool workFolderWritable(const UpdaterFiles& files);
    void showAdministratorDialog(const UpdaterFiles& files);
    void runPluginMode(UpdateEngine& engine, const UpdaterFiles& files);
    void tellOutcome(const UpdaterFiles& files, const char* textKey) const;

    UpdateRequest m_request;
    int m_exitCode = kNothingDone;
};
