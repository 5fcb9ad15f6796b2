/*
 * Places a note and its leader in three stages. Both entities are first appended empty, then moved
 * to the picked point, and at last the note gets its text and font from the dialog and is tied to
 * the leader. All distances are divided by the annotation scale, so that they keep their size on
 * paper.
 */
#include "viewer/markup/ExMTextCmd.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/db/ValueText.h"
#include "shared/modal/ModalBox.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/markup/CMarkupText.h"
#include "viewer/markup/MarkupDrawing.h"
#include "viewer/markup/MarkupLayers.h"

using kelto::drawkit::Database;
using kelto::drawkit::ObjectId;
using kelto::drawkit::Point3;

namespace {

ObjectId appendNote(Database& drawing, ObjectId space)
{
    // A missing or unreadable $TEXTSIZE gives 2.5; this height lasts only until writeNote sets the
    // one from the dialog's font.
    const double height =
        kelto::drawkit::ValueText::toReal(drawing.headerValue("$TEXTSIZE", 40).value_or("2.5")).value_or(2.5);
    const std::string style = drawing.headerValue("$TEXTSTYLE", 7).value_or("Standard");
    return drawing.appendEntity(space, kelto::drawkit::EntityFactory::multilineText(MarkupDrawing::defaultLook(drawing),
                                                                                    "", {}, height, 0.0, style));
}

} // namespace

void ExMTextCmd::execute(kelto::drawkit::CommandContext& context)
{
    Database& drawing = drawingOf(context);
    const ObjectId space = MarkupLayers::currentSpace(drawing);
    const ObjectId note = appendNote(drawing, space);
    // Both vertices start at the origin; they reserve the coordinate pairs that are overwritten
    // once the point is known.
    const ObjectId leader = drawing.appendEntity(space, MarkupDrawing::leader(drawing, MarkupDrawing::defaultLook(drawing),
                                                                              {}, {}));
    const QColor& color = state().markupColor();
    MarkupDrawing::setTrueColor(drawing, leader, color.rgb());
    const double scale = MarkupDrawing::annotationScale(drawing);
    try {
        const Point3 at = context.userIO().getPoint("Please select the insert point:", 0);
        drawing.openForChange(note)->setPoint(10, at, "AcDbMText");
        auto* arrow = drawing.openForChange(leader);
        const auto vertices = arrow->findAll(10, "AcDbLeader");
        // At scale 0.01 (1:100) the tip lies 2000 units left of the point and 6000 below it, and
        // the end 4000 straight below it.
        const Point3 tip{at.x - 20 / scale, at.y - 60 / scale, at.z};
        const Point3 end{at.x, at.y - 40 / scale, at.z};
        for (std::size_t index = 0; index < 2 && index < vertices.size(); ++index) {
            const Point3& vertex = index == 0 ? tip : end;
            // MarkupDrawing::leader writes x, y and z as neighbouring pairs, so y and z follow the
            // index of x.
            arrow->replaceValue(vertices[index], kelto::drawkit::ValueText::fromReal(vertex.x));
            arrow->replaceValue(vertices[index] + 1, kelto::drawkit::ValueText::fromReal(vertex.y));
            arrow->replaceValue(vertices[index] + 2, kelto::drawkit::ValueText::fromReal(vertex.z));
        }
        CMarkupText dialog;
        if (dialog.exec() != QDialog::Accepted)
            return;
        // A style that has to be created gets the height 1 / scale, which is 100 at scale 0.01.
        MarkupDrawing::writeNote(drawing, note, dialog.text(), dialog.font(), 1.0 / scale, scale);
        MarkupDrawing::attachNote(drawing, leader, note);
    } catch (const kelto::drawkit::KitError& error) {
        ModalBox::show(nullptr, QString(), QString::fromStdString(error.description()));
    }
}
