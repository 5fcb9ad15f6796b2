#include "viewer/markup/ExLineCmd.h"

#include "platform/drawkit/CommandContext.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/InputOptions.h"
#include "platform/drawkit/UserIO.h"
#include "viewer/markup/MarkupDrawing.h"
#include "viewer/markup/MarkupLayers.h"

void ExLineCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    auto& input = context.userIO();
    const auto start = input.getPoint("Specify first point:", 0);
    const auto end = input.getPoint("Specify next point:", kelto::drawkit::InputOptions::kRubberBand);
    drawing.appendEntity(MarkupLayers::currentSpace(drawing),
                         kelto::drawkit::EntityFactory::line(MarkupDrawing::defaultLook(drawing), start, end));
}
