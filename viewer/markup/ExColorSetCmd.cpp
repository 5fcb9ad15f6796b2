/*
 * Recolours the current reviewer's own marks among the chosen objects. The marks are collected
 * before the colour dialog opens, and the drawing is changed only once the dialog is accepted.
 */
#include "viewer/markup/ExColorSetCmd.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/db/Database.h"
#include "shared/modal/ModalAnswerer.h"
#include "viewer/markup/MarkupDrawing.h"

#include <QColorDialog>

void ExColorSetCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    const auto chosen = chosenOwnMarks(context);
    QColorDialog dialog(QColor(2, 0, 0));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (ModalAnswerer::exec(dialog) != QDialog::Accepted || chosen.empty())
        return;
    // QColor::rgb() carries alpha in its top byte; the mask leaves 0xRRGGBB, so opaque red
    // 0xFFFF0000 becomes 0xFF0000.
    const std::uint32_t rgb = dialog.currentColor().rgb() & 0xFFFFFF;
    for (const auto id : chosen) {
        const auto* entity = drawing.object(id);
        if (entity->isType("MTEXT")) {
            MarkupDrawing::setTrueColor(drawing, id, rgb);
        } else if (entity->isType("LEADER")) {
            MarkupDrawing::setTrueColor(drawing, id, rgb);
            MarkupDrawing::setLeaderLineColor(drawing, id, rgb);
        }
    }
}
