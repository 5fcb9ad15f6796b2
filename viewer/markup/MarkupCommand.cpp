/*
 * Gives the markup commands their shared way to the drawing and to the objects they may change.
 * chosenOwnMarks builds on the other two helpers: it takes the drawing, asks for the chosen
 * objects and filters them by layer. The viewer's state is held by reference and must outlive the
 * command.
 */
#include "viewer/markup/MarkupCommand.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/UserIO.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/KitError.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/markup/MarkupLayers.h"

using kelto::drawkit::CommandContext;

MarkupCommand::MarkupCommand(const char* globalName, LookwellAppState& state)
    : Command(kGroup, globalName), m_state(state)
{
}

kelto::drawkit::Database& MarkupCommand::drawingOf(CommandContext& context)
{
    if (!context.database())
        throw kelto::drawkit::KitError(kelto::drawkit::KitErrorCode::NotApplicable, "No drawing is open");
    return *context.database();
}

std::vector<kelto::drawkit::ObjectId> MarkupCommand::chosenObjects(CommandContext& context)
{
    // An empty earlier selection counts as none, so the user is asked then too.
    if (context.pickfirst() && !context.pickfirst()->empty())
        return context.pickfirst()->ids();
    return context.userIO().select("Select objects:", kelto::drawkit::InputOptions::kDefaultSelection).ids();
}

std::vector<kelto::drawkit::ObjectId> MarkupCommand::chosenOwnMarks(kelto::drawkit::CommandContext& context) const
{
    const kelto::drawkit::Database& drawing = drawingOf(context);
    const std::string own = MarkupLayers::layerName(m_state.reviewer()).toStdString();
    std::vector<kelto::drawkit::ObjectId> marks;
    for (const auto id : chosenObjects(context)) {
        const auto* entity = drawing.object(id);
        // The null check comes first, since the later tests need an object; callers may therefore
        // use the returned ids without checking again.
        if (entity && !entity->isErased() && MarkupLayers::layerOf(drawing, id) == own)
            marks.push_back(id);
    }
    return marks;
}
