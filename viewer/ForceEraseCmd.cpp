#include "viewer/ForceEraseCmd.h"

#include "platform/drawkit/CommandContext.h"
#include "platform/drawkit/Database.h"
#include "viewer/LookwellAppState.h"
#include "viewer/MarkupLayers.h"

void ForceEraseCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    // The reviewer's own layer by its exact name: reviewer "A" must not
    // erase the marks of reviewer "AB", whose layer name holds A's.
    const std::string own = MarkupLayers::layerName(state().reviewer()).toStdString();
    for (const auto id : chosenObjects(context)) {
        const auto* entity = drawing.object(id);
        if (entity && !entity->isErased() && MarkupLayers::layerOf(drawing, id) == own)
            drawing.erase(id);
    }
}
