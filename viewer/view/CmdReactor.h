#pragma once
#include "platform/drawkit/command/CommandReactor.h"
#include "platform/drawkit/db/DatabaseReactor.h"
#include "platform/drawkit/db/ObjectId.h"

#include <functional>
#include <string>

namespace kelto::drawkit {
class CommandContext;
class Database;
} // namespace kelto::drawkit

// Watches one command run of the document: it tells whether the drawing
// changed and whether a mark did (whatever command changed it), gives every command that leaves an undo mark an undo record,
// takes back what a cancelled or failed command changed, and offers the
// view's own commands (the editor's) for names the command stack does not
// know. It listens from its construction to its destruction.
class CmdReactor : public kelto::drawkit::CommandReactor, public kelto::drawkit::DatabaseReactor {
public:
    using CommandFinder = std::function<kelto::drawkit::Command*(std::string_view name)>;

    CmdReactor(kelto::drawkit::CommandContext& context, CommandFinder viewCommand);
    ~CmdReactor() override;
    CmdReactor(const CmdReactor&) = delete;
    CmdReactor& operator=(const CmdReactor&) = delete;

    bool modified() const { return m_modified; }
    // A change touched an entity on a markup layer (drawn, changed or erased).
    bool marksChanged() const { return m_marksChanged; }
    const std::string& lastInput() const { return m_lastInput; }
    void setLastInput(std::string input) { m_lastInput = std::move(input); }

    void commandWillStart(kelto::drawkit::Command& command, kelto::drawkit::CommandContext& context) override;
    void commandCancelled(kelto::drawkit::Command& command, kelto::drawkit::CommandContext& context) override;
    void commandFailed(kelto::drawkit::Command& command, kelto::drawkit::CommandContext& context) override;
    kelto::drawkit::Command* unknownCommand(std::string_view name, kelto::drawkit::CommandContext& context) override;

    void objectAppended(const kelto::drawkit::Database& database, kelto::drawkit::ObjectId id) override;
    void objectUnappended(const kelto::drawkit::Database& database, kelto::drawkit::ObjectId id) override;
    void objectReappended(const kelto::drawkit::Database& database, kelto::drawkit::ObjectId id) override;
    void objectOpenedForChange(const kelto::drawkit::Database& database, kelto::drawkit::ObjectId id) override;
    void objectErased(const kelto::drawkit::Database& database, kelto::drawkit::ObjectId id, bool erased) override;
    void headerValueWillChange(const kelto::drawkit::Database& database, std::string_view name) override;

private:
    void noteChange();
    void noteChange(const kelto::drawkit::Database& database, kelto::drawkit::ObjectId id);
    static void takeBack(kelto::drawkit::CommandContext& context);

    CommandFinder m_viewCommand;
    kelto::drawkit::Database* m_watched;
    bool m_modified = false;
    bool m_marksChanged = false;
    std::string m_lastInput;
};
