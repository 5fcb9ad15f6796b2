/*
 * Gives markup commands their common ground: the group they are registered in, the drawing they
 * work on and the objects chosen in it.
 */
#include "viewer/MarkupCommand.h"

#include "platform/drawkit/CommandContext.h"
#include "platform/drawkit/InputOptions.h"
#include "platform/drawkit/KitError.h"
#include "platform/drawkit/UserIO.h"

using kelto::drawkit::CommandContext;

MarkupCommand::MarkupCommand(const char* globalName, LookwellAppState& state)
    : Command(kGroup, globalName), m_state(state)
{
}

// Throws when no drawing is open, so callers get a valid reference and need no null check.
kelto::drawkit::Database& MarkupCommand::drawingOf(CommandContext& context)
{
    if (!context.database())
        throw kelto::drawkit::KitError(kelto::drawkit::KitErrorCode::NotApplicable, "No drawing is open");
    return *context.database();
}

std::vector<kelto::drawkit::ObjectId> MarkupCommand::chosenObjects(CommandContext& context)
{
    // Objects picked before the command started are used without a prompt; an empty pick counts as
    // none.
    if (context.pickfirst() && !context.pickfirst()->empty())
        return context.pickfirst()->ids();
    return context.userIO().select("Select objects:", kelto::drawkit::InputOptions::kDefaultSelection).ids();
}
