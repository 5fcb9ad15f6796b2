/*
 * Asks for two points and appends the line between them to the current space, with the drawing's
 * current layer, colour and line type.
 */
#include "viewer/markup/ExLineCmd.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "viewer/markup/MarkupDrawing.h"
#include "viewer/markup/MarkupLayers.h"

void ExLineCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    auto& input = context.userIO();
    const auto start = input.getPoint("Specify first point:", 0);
    const auto end = input.getPoint("Specify next point:", kelto::drawkit::InputOptions::kRubberBand);
    // Both points are read before anything is appended, so a cancelled input leaves the drawing
    // unchanged.
    drawing.appendEntity(MarkupLayers::currentSpace(drawing),
                         kelto::drawkit::EntityFactory::line(MarkupDrawing::defaultLook(drawing), start, end));
}
