#pragma once
#include "platform/acad/ActiveModule.h"
#include "platform/acad/Status.h"

#include <functional>
#include <string>
#include <vector>

namespace kelto::acad {

// The commands modules add, by group, each with a global name and a local
// name. Additions and removals are recorded as calls ({"event": "call",
// "object": "CommandStack", ...}).
class CommandStack {
public:
    using Callback = std::function<void()>;

    // DuplicateKey when a command of either name exists in the group already.
    Status addCommand(const std::string& group, const std::string& globalName, const std::string& localName,
                      int flags, Callback callback);
    // KeyNotFound when the group holds no command.
    Status removeGroup(const std::string& group);

    // For the host. Runs the command named by either name, without regard to
    // case (a leading "_" asks for a global name); recorded as {"event":
    // "command", "name", "group", "global"}. An unknown name prints an
    // "Unknown command" line and gives false.
    bool run(const std::string& name);
    bool isDefined(const std::string& name) const;
    // Takes back the commands the module left behind; their groups.
    std::vector<std::string> removeModule(ModuleId module);

private:
    struct Command {
        std::string group;
        std::string globalName;
        std::string localName;
        int flags = 0;
        Callback callback;
        ModuleId module = 0;
    };

    const Command* find(const std::string& name) const;

    std::vector<Command> m_commands;
};

} // namespace kelto::acad
