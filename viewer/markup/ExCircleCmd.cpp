/*
 * Asks for a centre and a radius, then appends a circle with the default markup look to the
 * drawing's current space.
 */
#include "viewer/markup/ExCircleCmd.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "viewer/markup/MarkupDrawing.h"
#include "viewer/markup/MarkupLayers.h"
#include "viewer/view/RadiusTracker.h"

void ExCircleCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    auto& input = context.userIO();
    const auto center = input.getPoint("Specify center point:", 0);
    // The tracker needs the centre, so the point is asked for first, and it must live until
    // getDist returns.
    RadiusTracker tracker(center);
    const double radius =
        input.getDist("\nSpecify radius of sphere: ", kelto::drawkit::InputOptions::kNonNegative, 0.0, &tracker);
    drawing.appendEntity(MarkupLayers::currentSpace(drawing),
                         kelto::drawkit::EntityFactory::circle(MarkupDrawing::defaultLook(drawing), center, radius));
}
