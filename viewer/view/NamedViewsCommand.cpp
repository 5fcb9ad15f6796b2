/*
 * Runs the kit's named views dialog on the command's drawing and repaints the view afterwards. A
 * cancel raised by execOrCancel() leaves execute() before the repaint.
 */
#include "viewer/view/NamedViewsCommand.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/widgets/NamedViewsDialog.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

NamedViewsCommand::NamedViewsCommand() : Command("GLANCER", "VIEW") {}

void NamedViewsCommand::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database* database = context.database();
    if (!database)
        return;
    // With another kind of user input the dialog opens with neither device nor parent window, and
    // nothing is repainted.
    const auto* document = dynamic_cast<CLookwellDoc*>(&context.userIO());
    CLookwellView* view = document ? document->view() : nullptr;
    kelto::drawkit::NamedViewsDialog dialog(*database, view ? view->device() : nullptr,
                                            view ? view->window() : nullptr);
    dialog.execOrCancel();
    if (view)
        view->update();
}
