#pragma once

class QApplication;

// What the client sets up on its application object before the main window
// exists: the "plugins" folder on the library path, the value types that
// travel in queued signals and variants, the window icon, and no quitting on
// the last closed window (the program ends only through its exit sequence).
class ClientStartup {
public:
    static void prepareApplication(QApplication& app);
    static void registerMetaTypes();

private:
    ClientStartup() = delete;
};
