#pragma once
#include <string>

namespace kelto::win {

// A shared object loaded into this process, unloaded when the object goes.
// Symbols are looked up by their exported name, as a program looks up the
// entry points of a module it loads.
class SharedModule {
public:
    SharedModule() = default;
    ~SharedModule();
    SharedModule(SharedModule&& other) noexcept;
    SharedModule& operator=(SharedModule&& other) noexcept;
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    // Loads the file at `path` as given (a name without "/" is searched for
    // the way the dynamic linker searches). Any module held before is unloaded.
    bool load(const std::string& path, std::string* error = nullptr);
    void unload();
    // Lets go of the module without unloading it: it stays in the process
    // (for code that objects still in use need).
    void keepLoaded();
    bool isLoaded() const { return m_handle != nullptr; }
    const std::string& path() const { return m_path; }

    // The address of the exported symbol; null, with the reason, when the
    // module has no such export.
    void* symbol(const std::string& name, std::string* error = nullptr) const;
    template <typename Function>
    Function function(const std::string& name, std::string* error = nullptr) const
    {
        return reinterpret_cast<Function>(symbol(name, error));
    }

private:
    void* m_handle = nullptr;
    std::string m_path;
};

} // namespace kelto::win
