#pragma once
#include <set>
#include <string>

namespace kelto::acad {

// Loads and unloads helper modules by name for a module. The stand-in holds
// none of AutoCAD's own helper modules: it records each call ({"event":
// "call", "object": "DynamicLinker", ...}) and keeps which names are loaded.
class DynamicLinker {
public:
    // True: the name counts as loaded from now on.
    bool loadModule(const std::string& name, bool printMessages, bool asCommand);
    // False when the name was not loaded.
    bool unloadModule(const std::string& name, bool asCommand);
    bool isLoaded(const std::string& name) const;

private:
    std::set<std::string> m_loaded;
};

} // namespace kelto::acad
