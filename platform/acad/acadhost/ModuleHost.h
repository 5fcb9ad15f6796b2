#pragma once
#include "platform/acad/ModuleExports.h"
#include "platform/win/RegistryStore.h"
#include "platform/win/SharedModule.h"

#include <memory>
#include <string>
#include <vector>

namespace kelto::acad {

class Document;

// Loads modules into the host and unloads them, as AutoCAD loads its
// applications: the module is loaded, its exports checked (entry function,
// interface version), its attach hook run, and its entry function told
// "init" and then "load-drawing" for every open document; every drawing
// loaded later is announced to every module. Unloading tells it "unload",
// runs its detach hook and takes back what it left registered (each a fault
// in the transcript) before the module's code goes. Recorded as {"event":
// "load" / "unload", "module", "id", "result"} and {"event": "message",
// "module", "message", "document", "result"}.
class ModuleHost {
public:
    // AutoCAD 2018's applications below HKLM: one subkey per application,
    // with "LOADER" (the module's path) and "LOADCTRLS" (when to load it).
    static constexpr char kApplicationsKey[] = "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-1001:804\\Applications";
    // The "LOADCTRLS" bit that asks for loading at start-up.
    static constexpr std::uint32_t kLoadAtStartup = 2;

    ModuleHost();
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // The modules registered to load at start-up, in key order; false with
    // the reason when the store cannot be read or a key names no module.
    static bool startupModules(const win::RegistryStore& store, std::vector<std::string>& paths,
                               std::string& error);

    bool load(const std::string& path, std::string& error);
    // Unloads every module, the last loaded first; a module that refuses
    // stays loaded, and false comes back with the reason.
    bool unloadAll(std::string& error);
    size_t loadedCount() const { return m_loaded.size(); }

private:
    struct LoadedModule {
        win::SharedModule library;
        std::string path;
        ModuleId id = 0;
        EntryFunction entry = nullptr;
        DetachFunction detach = nullptr;
    };

    static bool checkExports(LoadedModule& module, std::string& error);
    int sendMessage(const LoadedModule& module, AppMessage message);
    void announceDrawing(Document& document);
    bool unload(LoadedModule& module, std::string& error);
    // Detaches the module and takes back what it left registered.
    void release(LoadedModule& module);

    std::vector<std::unique_ptr<LoadedModule>> m_loaded;
    ModuleId m_nextId = 1;
};

} // namespace kelto::acad
