/*
 * Erases the current reviewer's own marks among the chosen objects; chosenOwnMarks has already
 * dropped all others.
 */
#include "viewer/markup/ForceEraseCmd.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/db/Database.h"

void ForceEraseCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    for (const auto id : chosenOwnMarks(context))
        drawing.erase(id);
}
