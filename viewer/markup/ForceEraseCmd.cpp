#include "viewer/markup/ForceEraseCmd.h"

#include "platform/drawkit/CommandContext.h"
#include "platform/drawkit/Database.h"

void ForceEraseCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    for (const auto id : chosenOwnMarks(context))
        drawing.erase(id);
}
