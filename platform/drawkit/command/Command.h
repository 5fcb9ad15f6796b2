#pragma once
#include <string>

namespace kelto::drawkit {

class CommandContext;

// A command of the kit: found by its global name within its group and run
// with a context (the drawing, the user's input and output). A command that
// ends early raises the kit's errors (KitError.h) through execute().
class Command {
public:
    // Flag bit: running the command starts no undo record.
    static constexpr int kNoUndoMarker = 1 << 24;

    Command(std::string groupName, std::string globalName, int flags = 0);
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::string& groupName() const { return m_group; }
    const std::string& globalName() const { return m_name; }
    int flags() const { return m_flags; }

    virtual void execute(CommandContext& context) = 0;

private:
    std::string m_group;
    std::string m_name;
    int m_flags;
};

} // namespace kelto::drawkit
