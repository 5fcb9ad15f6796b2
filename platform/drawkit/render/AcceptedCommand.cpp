/*
 * Lets an editor command be accepted by name, run with no effect and leave no undo marker.
 */
#include "platform/drawkit/render/AcceptedCommand.h"

#include "platform/drawkit/render/Editor.h"

namespace kelto::drawkit {

AcceptedCommand::AcceptedCommand(std::string globalName)
    : Command(kEditorCommandGroup, std::move(globalName), kNoUndoMarker)
{
}

void AcceptedCommand::execute(CommandContext&) {}

} // namespace kelto::drawkit
