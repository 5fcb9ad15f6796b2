/*
 * Draws a polyline vertex by vertex while the user moves or picks. The entity is appended without
 * vertices first, because the tracker and the vertex inserts both work on its id. The input loop
 * has no end condition of its own: the kit error of an empty input or a cancel ends it.
 */
#include "viewer/markup/ExPolyLineCmd.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/KitError.h"
#include "viewer/markup/MarkupDrawing.h"
#include "viewer/markup/MarkupLayers.h"
#include "viewer/view/LineTracker.h"

void ExPolyLineCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    auto look = MarkupDrawing::defaultLook(drawing);
    const std::string continuous = drawing.recordName(drawing.findRecord("LTYPE", "CONTINUOUS"));
    // A drawing without a CONTINUOUS record keeps the line type of the default look.
    if (!continuous.empty())
        look.lineType = drawing.encodeText(continuous);
    const auto polyline = drawing.appendEntity(MarkupLayers::currentSpace(drawing),
                                               kelto::drawkit::EntityFactory::bulgePolyline(look, {}, false, 0.0, 0.0));
    auto& input = context.userIO();
    LineTracker tracker(drawing, polyline);
    // This input stands outside the try, so a cancel here leaves the command as an exception.
    const auto start = input.getPoint("Specify start point:", 0);
    MarkupDrawing::insertPolylineVertex(drawing, polyline, 0, start.x, start.y);
    // The trail ends only with an empty input or a cancel; the polyline
    // keeps every vertex it has by then.
    try {
        for (std::size_t index = 1;; ++index) {
            // The tracker is given the polyline again before each input, after the last vertex was
            // added.
            tracker.setPolyline(polyline);
            const auto next = input.getPoint("Specify next point:", kelto::drawkit::InputOptions::kFreehand, &tracker);
            MarkupDrawing::insertPolylineVertex(drawing, polyline, index, next.x, next.y);
        }
    } catch (const kelto::drawkit::KitError& error) {
        // Any other error is a real failure and goes on to the caller, past the closing step
        // below.
        if (error.code() != kelto::drawkit::KitErrorCode::Cancelled
            && error.code() != kelto::drawkit::KitErrorCode::EmptyInput)
            throw;
    }
    drawing.openForChange(polyline)->setInteger(70, 0, "AcDbPolyline");
}
