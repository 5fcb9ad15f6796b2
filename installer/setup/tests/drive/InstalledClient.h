#pragma once
#include <QString>

#include <chrono>

// The installed client as the AutoCAD plug-in meets it: the program the
// plug-ins find through the platform's "InstallDir" in the registry, started
// as a real process with no arguments; pipepeer registers as AutoCAD (this
// process standing for AutoCAD) and sends command 6, on which the client ends.
class InstalledClient {
public:
    struct Run {
        bool ended = false;     // the client ended within the limit
        int exitCode = -1;
        bool peerDone = false;  // pipepeer's script went through
        QString logText;        // every file of the installed "Log" folder
        QString output;         // what the client and the peer said
    };

    // The client program the plug-ins start; empty when no installation is recorded.
    static QString program();
    // Runs the client once from `workFolder` (its current folder and its pipes).
    static Run registerAndClose(const QString& workFolder, std::chrono::milliseconds limit);
};
