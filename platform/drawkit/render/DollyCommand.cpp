/*
 * Pans the device by each step a DragTracker reports, until the user ends the drag loop.
 */
#include "platform/drawkit/render/DollyCommand.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/render/DragTracker.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"

namespace kelto::drawkit {

DollyCommand::DollyCommand(Editor& editor) : Command(kEditorCommandGroup, "DOLLY", kNoUndoMarker), m_editor(editor) {}

void DollyCommand::execute(CommandContext& context)
{
    DragTracker panning(m_editor, [this](const QPointF& step) { return m_editor.device().pan(step); });
    // The editor hears of the change once, after the whole interaction, and only if some step
    // moved the view.
    if (panning.follow(context.userIO(), "Press ESC or ENTER to exit, or drag to pan."))
        m_editor.noteViewChanged();
}

} // namespace kelto::drawkit
