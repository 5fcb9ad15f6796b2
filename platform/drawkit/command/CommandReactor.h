#pragma once
#include <string_view>

namespace kelto::drawkit {

class Command;
class CommandContext;

// Hears the commands a command stack runs (CommandStack::addReactor). Each
// run is told "will start" and then exactly one of ended, cancelled (the
// user's cancel) or failed (any other error); runs may nest.
class CommandReactor {
public:
    virtual ~CommandReactor() = default;

    virtual void commandWillStart(Command& command, CommandContext& context);
    virtual void commandEnded(Command& command, CommandContext& context);
    virtual void commandCancelled(Command& command, CommandContext& context);
    virtual void commandFailed(Command& command, CommandContext& context);
    // A name the stack does not know: a reactor may supply a command to run
    // in its place (kept alive by the reactor); null to pass.
    virtual Command* unknownCommand(std::string_view name, CommandContext& context);
};

} // namespace kelto::drawkit
