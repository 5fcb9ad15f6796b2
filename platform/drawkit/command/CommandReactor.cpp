/*
 * Gives each notification an empty body, so a reactor overrides just those it needs, and passes on
 * unknown names by returning null.
 */
#include "platform/drawkit/command/CommandReactor.h"

namespace kelto::drawkit {

void CommandReactor::commandWillStart(Command&, CommandContext&) {}

void CommandReactor::commandEnded(Command&, CommandContext&) {}

void CommandReactor::commandCancelled(Command&, CommandContext&) {}

void CommandReactor::commandFailed(Command&, CommandContext&) {}

Command* CommandReactor::unknownCommand(std::string_view, CommandContext&)
{
    return nullptr;
}

} // namespace kelto::drawkit
