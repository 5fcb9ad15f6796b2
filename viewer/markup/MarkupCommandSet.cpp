/*
 * Creates the markup commands, registers them on the global command stack and takes them off
 * again. The set owns the commands, while the stack is handed references to them, so they must
 * stay alive until they are removed.
 */
#include "viewer/markup/MarkupCommandSet.h"

#include "platform/drawkit/command/CommandStack.h"
#include "viewer/markup/EditMTextCmd.h"
#include "viewer/markup/ExCircleCmd.h"
#include "viewer/markup/ExColorSetCmd.h"
#include "viewer/markup/ExLineCmd.h"
#include "viewer/markup/ExMTextCmd.h"
#include "viewer/markup/ExPolyLineCmd.h"
#include "viewer/markup/ForceEraseCmd.h"

using kelto::drawkit::CommandStack;

MarkupCommandSet::MarkupCommandSet(LookwellAppState& state)
{
    m_commands.push_back(std::make_unique<ExLineCmd>(state));
    m_commands.push_back(std::make_unique<ExPolyLineCmd>(state));
    m_commands.push_back(std::make_unique<ExMTextCmd>(state));
    m_commands.push_back(std::make_unique<ForceEraseCmd>(state));
    m_commands.push_back(std::make_unique<EditMTextCmd>(state));
    m_commands.push_back(std::make_unique<ExCircleCmd>(state));
    m_commands.push_back(std::make_unique<ExColorSetCmd>(state));
    for (const auto& command : m_commands) {
        if (CommandStack::global().add(*command))
            m_added.push_back(command.get());
    }
}

MarkupCommandSet::~MarkupCommandSet()
{
    // Only commands that were really added are removed: removal goes by name, and would otherwise
    // hit another command that held the name first.
    for (MarkupCommand* command : m_added)
        CommandStack::global().remove(command->groupName(), command->globalName());
}
