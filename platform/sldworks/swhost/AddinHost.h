#pragma once
#include "platform/win/RegistryStore.h"
#include "platform/win/SharedModule.h"

#include <memory>
#include <string>
#include <vector>

namespace kelto::sw {

class SldWorks;
class SwAddin;

// Where an add-in comes from: its module and the class the host creates.
struct AddinSource {
    std::string module;
    std::string classId;
};

// Loads add-in modules into the host and unloads them, as the host loads
// its registered add-ins: the module's class factory makes the add-in
// object, which is connected with the application object and a cookie of
// its own. Every step's outcome is recorded in the transcript ("connect",
// "disconnect", "register" events).
class AddinHost {
public:
    // Where the host finds its add-ins: the class ids below this HKLM key,
    // each with the module named by HKCR "CLSID\{id}\InprocServer32".
    static constexpr char kAddinsKey[] = "SOFTWARE\\SolidWorks\\AddIns";

    explicit AddinHost(std::shared_ptr<SldWorks> application);
    ~AddinHost();
    AddinHost(const AddinHost&) = delete;
    AddinHost& operator=(const AddinHost&) = delete;

    // Every registered add-in; false with the reason when the store cannot be
    // read. A key whose class names no module, or a module file that is
    // missing, is skipped, as SolidWorks skips it, and recorded ({"event":
    // "skip", "class", "reason"}).
    static bool registeredAddins(const win::RegistryStore& store, std::vector<AddinSource>& addins,
                                 std::string& error);
    // The registered add-in of one class.
    static bool registeredAddin(const win::RegistryStore& store, const std::string& classId, AddinSource& addin,
                                std::string& error);

    // Calls the module's "DllRegisterServer" (or "DllUnregisterServer").
    bool registerModule(const std::string& module, bool unregister, std::string& error);

    // The next connect gets an application object that refuses the
    // application interface.
    void denyNextConnect() { m_denyNextConnect = true; }
    bool load(const AddinSource& source, std::string& error);
    // Disconnects and unloads every add-in, the last loaded first.
    bool unloadAll(std::string& error);
    size_t loadedCount() const { return m_loaded.size(); }

private:
    struct LoadedAddin;
    bool unload(LoadedAddin& addin, std::string& error);

    std::shared_ptr<SldWorks> m_application;
    std::vector<std::unique_ptr<LoadedAddin>> m_loaded;
    int m_nextCookie = 1;
    bool m_denyNextConnect = false;
};

} // namespace kelto::sw
