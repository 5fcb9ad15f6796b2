/*
 * Listens to the global command stack and to the context's database at once and turns their
 * callbacks into flags that are raised but never lowered. Callbacks about an object test its layer
 * first and then join the plain noteChange(), which header changes reach directly. After a mark
 * has changed, the database is no longer watched, but the stack callbacks go on. An undo record
 * opened when a command starts is what takeBack() undoes when that command is cancelled or fails.
 */
#include "viewer/view/CmdReactor.h"

#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/CommandStack.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"
#include "viewer/markup/MarkupLayers.h"

using kelto::drawkit::Command;
using kelto::drawkit::CommandContext;
using kelto::drawkit::CommandStack;
using kelto::drawkit::Database;
using kelto::drawkit::ObjectId;

CmdReactor::CmdReactor(CommandContext& context, CommandFinder viewCommand)
    : m_viewCommand(std::move(viewCommand)), m_watched(context.database())
{
    CommandStack::global().addReactor(*this);
    if (m_watched)
        m_watched->addReactor(this);
}

CmdReactor::~CmdReactor()
{
    CommandStack::global().removeReactor(*this);
    if (m_watched)
        m_watched->removeReactor(this);
}

void CmdReactor::noteChange()
{
    m_modified = true;
    // Once a mark changed, there is nothing more it needs to know.
    if (m_watched && m_marksChanged) {
        m_watched->removeReactor(this);
        // Cleared so that the destructor does not remove the reactor a second time.
        m_watched = nullptr;
    }
}

void CmdReactor::commandWillStart(Command& command, CommandContext& context)
{
    m_lastInput = kelto::drawkit::ValueText::upper(m_lastInput);
    if ((command.flags() & Command::kNoUndoMarker) == 0 && context.database())
        context.database()->startUndoRecord();
}

void CmdReactor::takeBack(CommandContext& context)
{
    Database* database = context.database();
    if (!database)
        return;
    // Recording is off during the undo so that the undo is not itself recorded, and then returns
    // to its earlier state, on or off.
    const bool recording = database->undoRecording();
    database->setUndoRecording(false);
    database->undo();
    database->setUndoRecording(recording);
}

void CmdReactor::commandCancelled(Command&, CommandContext& context)
{
    takeBack(context);
}

void CmdReactor::commandFailed(Command&, CommandContext& context)
{
    takeBack(context);
}

Command* CmdReactor::unknownCommand(std::string_view name, CommandContext&)
{
    return m_viewCommand ? m_viewCommand(name) : nullptr;
}

void CmdReactor::noteChange(const Database& database, ObjectId id)
{
    // Set before the plain noteChange() runs, as that one reads the flag to decide whether to stop
    // watching.
    if (MarkupLayers::isMarkupLayer(MarkupLayers::layerOf(database, id)))
        m_marksChanged = true;
    noteChange();
}

void CmdReactor::objectAppended(const Database& database, ObjectId id)
{
    noteChange(database, id);
}

void CmdReactor::objectUnappended(const Database& database, ObjectId id)
{
    noteChange(database, id);
}

void CmdReactor::objectReappended(const Database& database, ObjectId id)
{
    noteChange(database, id);
}

void CmdReactor::objectOpenedForChange(const Database& database, ObjectId id)
{
    noteChange(database, id);
}

void CmdReactor::objectErased(const Database& database, ObjectId id, bool)
{
    noteChange(database, id);
}

void CmdReactor::headerValueWillChange(const Database&, std::string_view)
{
    noteChange();
}
