/*
 * Keeps registered commands in the order they were added, finds them by name and runs them while
 * telling reactors how each run goes. execute() looks the name up, asks the reactors for a
 * substitute if that fails, and hands the command to run(), which sends the start and the closing
 * notification around it. Notifications and requests for a substitute both go through tell(),
 * which lets reactors change the list while they are being called. Commands and reactors are held
 * as plain pointers that the stack never deletes.
 */
#include "platform/drawkit/command/CommandStack.h"

#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/command/CommandReactor.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/db/ValueText.h"

#include <algorithm>

namespace kelto::drawkit {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return ValueText::equalsNoCase(a, b);
}

} // namespace

CommandStack& CommandStack::global()
{
    static CommandStack stack;
    return stack;
}

bool CommandStack::add(Command& command)
{
    // Both names must match for a refusal: "LINE" is refused if the same group has "line", but
    // accepted if only another group has it.
    const bool taken = std::any_of(m_commands.begin(), m_commands.end(), [&](const Command* added) {
        return sameName(added->groupName(), command.groupName()) && sameName(added->globalName(), command.globalName());
    });
    if (taken)
        return false;
    m_commands.push_back(&command);
    return true;
}

bool CommandStack::remove(std::string_view groupName, std::string_view globalName)
{
    const auto found = std::find_if(m_commands.begin(), m_commands.end(), [&](const Command* added) {
        return sameName(added->groupName(), groupName) && sameName(added->globalName(), globalName);
    });
    if (found == m_commands.end())
        return false;
    m_commands.erase(found);
    return true;
}

std::size_t CommandStack::removeGroup(std::string_view groupName)
{
    // remove_if keeps the remaining commands in order, which matters because lookup() returns the
    // earliest match.
    const auto kept = std::remove_if(m_commands.begin(), m_commands.end(),
                                     [&](const Command* added) { return sameName(added->groupName(), groupName); });
    const auto removed = static_cast<std::size_t>(m_commands.end() - kept);
    m_commands.erase(kept, m_commands.end());
    return removed;
}

Command* CommandStack::lookup(std::string_view globalName) const
{
    const auto found = std::find_if(m_commands.begin(), m_commands.end(),
                                    [&](const Command* added) { return sameName(added->globalName(), globalName); });
    return found == m_commands.end() ? nullptr : *found;
}

// Reactors may come and go while they hear a run: each hears from a copy of
// the list, and one removed meanwhile hears no more.
template <typename Tell>
void CommandStack::tell(Tell&& tellOne) const
{
    // Walking m_reactors itself would break when a reactor adds or removes one. A reactor added
    // during this round is not in the copy and first hears the next one.
    const std::vector<CommandReactor*> listening = m_reactors;
    for (CommandReactor* reactor : listening) {
        if (std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end())
            tellOne(*reactor);
    }
}

Command* CommandStack::supplied(std::string_view name, CommandContext& context) const
{
    Command* command = nullptr;
    // tell() cannot stop early, so the check makes the first reactor with a command win and leaves
    // the later ones unasked.
    tell([&](CommandReactor& reactor) {
        if (!command)
            command = reactor.unknownCommand(name, context);
    });
    return command;
}

void CommandStack::execute(std::string_view globalName, CommandContext& context)
{
    Command* command = lookup(globalName);
    if (!command)
        command = supplied(globalName, context);
    if (!command)
        throw KitError(KitErrorCode::UnknownCommand, "Unknown command \"" + std::string(globalName) + "\".");
    run(*command, context);
}

// The command need not have been added to the stack. The start is told outside the try block, so
// if a reactor throws there, the command does not run and no closing notification follows.
void CommandStack::run(Command& command, CommandContext& context)
{
    tell([&](CommandReactor& reactor) { reactor.commandWillStart(command, context); });
    try {
        command.execute(context);
    } catch (const CancelledInput&) {
        // This handler must stand before the catch-all, which would otherwise report a cancel as a
        // failure. Both handlers rethrow the original exception.
        tell([&](CommandReactor& reactor) { reactor.commandCancelled(command, context); });
        throw;
    } catch (...) {
        tell([&](CommandReactor& reactor) { reactor.commandFailed(command, context); });
        throw;
    }
    // Outside the try block, so an exception from a reactor's commandEnded is not reported as a
    // failure of the command.
    tell([&](CommandReactor& reactor) { reactor.commandEnded(command, context); });
}

void CommandStack::addReactor(CommandReactor& reactor)
{
    // Adding a reactor twice has no effect, so it hears each event once and a single removal is
    // enough.
    if (std::find(m_reactors.begin(), m_reactors.end(), &reactor) == m_reactors.end())
        m_reactors.push_back(&reactor);
}

void CommandStack::removeReactor(CommandReactor& reactor)
{
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), &reactor), m_reactors.end());
}

} // namespace kelto::drawkit
