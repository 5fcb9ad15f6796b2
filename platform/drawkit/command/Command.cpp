/*
 * Stores a command's group, global name and flags, which stay fixed after construction.
 */
#include "platform/drawkit/command/Command.h"

namespace kelto::drawkit {

Command::Command(std::string groupName, std::string globalName, int flags)
    : m_group(std::move(groupName)), m_name(std::move(globalName)), m_flags(flags)
{
}

} // namespace kelto::drawkit
