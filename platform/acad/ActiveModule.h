#pragma once
#include <functional>
#include <string>

namespace kelto::acad {

// A loaded module as the host names it to the module (its application id);
// 0 stands for the host itself.
using ModuleId = int;

// Which module's code runs: the host enters a module's scope around each
// call into it (entry messages, commands, menu items, reactors), so that what
// the module registers is known to be its own and can be taken back when the
// module goes without removing it.
class ActiveModule {
public:
    static ModuleId current();
    // Calls into the module within its scope. An exception that escapes the
    // module is recorded ({"event": "fault", "module", "call", "reason"})
    // and does not reach the host; false then.
    static bool call(ModuleId module, const std::string& what, const std::function<void()>& body);

    class Scope {
    public:
        explicit Scope(ModuleId module);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ModuleId m_previous;
    };
};

} // namespace kelto::acad
