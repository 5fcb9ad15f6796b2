#pragma once

class QApplication;

// What the client sets up on its application object before the main window
// exists: the "plugins" folder on the library path, the value types that
// travel in queued signals and variants, the window icon, and no quitting on
// the last closed window (the program ends only through its exit sequence).
class ClientStartup {
public:
    // The program's whole start-up and run: the crash filter, logging ("Start
    // Running"), the application set-up, the main window with the shipped
    // dialogs waiting for its plug-in on the plant pipe, and the event loop
    // until the exit sequence ends the process. Who answers the dialogs is
    // the installed modal answerer's choice (the user's, unless a test
    // program installed its own).
    static int run(QApplication& app);
    static void prepareApplication(QApplication& app);
    static void registerMetaTypes();

private:
    ClientStartup() = delete;
};
