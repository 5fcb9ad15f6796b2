/*
 * Keeps the commands of all modules in one list, in the order they were added, and runs them by
 * name. Additions and group removals are recorded through recordCall(), whatever their outcome.
 * Each command remembers the module that was active when it was added, so run() can enter that
 * module's scope and removeModule() can find what it left.
 */
#include "platform/acad/CommandStack.h"

#include "platform/acad/Application.h"
#include "platform/acad/CallEvent.h"
#include "platform/hostscript/TranscriptEvent.h"
#include "platform/win/CaseInsensitive.h"

#include <algorithm>

namespace kelto::acad {
namespace {

Status recordCall(const char* name, const std::vector<std::string>& arguments, Status status)
{
    CallEvent call("CommandStack", name);
    for (const std::string& argument : arguments)
        call.arg(argument);
    return call.finish(status);
}

} // namespace

// The first match in order of addition wins, across all groups. The pointer points into
// m_commands, so it is good only until the list changes.
const CommandStack::Command* CommandStack::find(const std::string& name) const
{
    for (const Command& command : m_commands) {
        if (win::equalsIgnoringCase(name, command.globalName) || win::equalsIgnoringCase(name, command.localName))
            return &command;
    }
    // The second pass strips the underscore and compares global names alone: "_PLOT" finds the
    // global name "PLOT". A command whose name really begins with "_" has already been found
    // above, and a lone "_" is left out.
    if (name.size() > 1 && name[0] == '_') {
        for (const Command& command : m_commands) {
            if (win::equalsIgnoringCase(name.substr(1), command.globalName))
                return &command;
        }
    }
    return nullptr;
}

Status CommandStack::addCommand(const std::string& group, const std::string& globalName,
                                const std::string& localName, int flags, Callback callback)
{
    const std::vector<std::string> arguments{group, globalName, localName, std::to_string(flags)};
    if (group.empty() || globalName.empty() || localName.empty() || !callback)
        return recordCall("addCommand", arguments, Status::InvalidInput);
    // Only the same group counts, and global names are compared with global names, local with
    // local. With "PLOT" in group A, adding "plot" to A gives DuplicateKey, but adding it to B
    // succeeds.
    const bool taken = std::any_of(m_commands.begin(), m_commands.end(), [&](const Command& command) {
        return win::equalsIgnoringCase(command.group, group)
            && (win::equalsIgnoringCase(command.globalName, globalName)
                || win::equalsIgnoringCase(command.localName, localName));
    });
    if (taken)
        return recordCall("addCommand", arguments, Status::DuplicateKey);
    // The owner is the module in scope now, so a module has to add its commands while its own code
    // runs under an ActiveModule scope.
    m_commands.push_back(Command{group, globalName, localName, flags, std::move(callback), ActiveModule::current()});
    return recordCall("addCommand", arguments, Status::Ok);
}

Status CommandStack::removeGroup(const std::string& group)
{
    // Takes out the group's commands whichever module added them.
    const auto removed = std::remove_if(m_commands.begin(), m_commands.end(), [&](const Command& command) {
        return win::equalsIgnoringCase(command.group, group);
    });
    // Decided before the erase, which invalidates the iterator.
    const Status status = removed == m_commands.end() ? Status::KeyNotFound : Status::Ok;
    m_commands.erase(removed, m_commands.end());
    return recordCall("removeGroup", {group}, status);
}

bool CommandStack::isDefined(const std::string& name) const
{
    return find(name) != nullptr;
}

bool CommandStack::run(const std::string& name)
{
    const Command* command = find(name);
    if (!command) {
        Application::instance().print("Unknown command \"" + name + "\".");
        return false;
    }
    // The callback may change the stack (remove its own group): run a copy.
    const Command running = *command;
    // Emitted before the callback, so that events from the command follow this line in the
    // transcript.
    host::TranscriptEvent("command")
        .set("name", name)
        .set("group", running.group)
        .set("global", running.globalName)
        .emit();
    // The result is dropped on purpose of the return value's meaning: true says the command was
    // found, even if its callback threw and a fault was recorded.
    ActiveModule::call(running.module, "command " + running.globalName, running.callback);
    return true;
}

std::vector<std::string> CommandStack::removeModule(ModuleId module)
{
    std::vector<std::string> groups;
    // The groups are gathered before the erase, each spelling once. A listed group may still hold
    // commands of other modules.
    for (const Command& command : m_commands) {
        if (command.module == module && std::find(groups.begin(), groups.end(), command.group) == groups.end())
            groups.push_back(command.group);
    }
    m_commands.erase(std::remove_if(m_commands.begin(), m_commands.end(),
                                    [&](const Command& command) { return command.module == module; }),
                     m_commands.end());
    return groups;
}

} // namespace kelto::acad
