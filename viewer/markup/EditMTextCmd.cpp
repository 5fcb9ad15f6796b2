/*
 * Opens the note dialog on the first MTEXT among the marks that chosenOwnMarks returns and, after
 * OK, writes text and font into that same entity.
 */
#include "viewer/markup/EditMTextCmd.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/db/Database.h"
#include "viewer/markup/CMarkupText.h"
#include "viewer/markup/MarkupDrawing.h"

void EditMTextCmd::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database& drawing = drawingOf(context);
    for (const auto id : chosenOwnMarks(context)) {
        // Other kinds of marks are passed over; without an MTEXT no dialog opens.
        if (!drawing.object(id)->isType("MTEXT"))
            continue;
        CMarkupText dialog;
        dialog.setText(MarkupDrawing::mtextPlainText(drawing, id));
        if (dialog.exec() == QDialog::Accepted)
            MarkupDrawing::writeNote(drawing, id, dialog.text(), dialog.font(), 0.0, 1.0);
        // Only the first note is edited, whether OK or Cancel ended its dialog.
        return;
    }
}
