#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Command;
class CommandContext;
class CommandReactor;

// The commands a program offers, by group and global name, and their runs.
// Names are compared without regard to case (programs upper-case what the
// user types). The stack keeps pointers: a command stays alive while it is
// added, a reactor while it listens.
class CommandStack {
public:
    // The program's one stack.
    static CommandStack& global();

    // False, with nothing added, when its group holds a command of that name.
    bool add(Command& command);
    // False when the group holds no command of that name.
    bool remove(std::string_view groupName, std::string_view globalName);
    // How many commands the group held.
    std::size_t removeGroup(std::string_view groupName);
    // The command of that name in the group added first that has one; null
    // when none.
    Command* lookup(std::string_view globalName) const;
    std::vector<Command*> commands() const { return m_commands; }

    // Runs the command of that name, or the one a reactor supplies for an
    // unknown name; KitError UnknownCommand when there is none. The kit's
    // errors and any other exception of the command go on to the caller once
    // the reactors have heard them.
    void execute(std::string_view globalName, CommandContext& context);
    void run(Command& command, CommandContext& context);

    void addReactor(CommandReactor& reactor);
    void removeReactor(CommandReactor& reactor);

private:
    Command* supplied(std::string_view name, CommandContext& context) const;
    template <typename Tell>
    void tell(Tell&& tellOne) const;

    std::vector<Command*> m_commands;
    std::vector<CommandReactor*> m_reactors;
};

} // namespace kelto::drawkit
