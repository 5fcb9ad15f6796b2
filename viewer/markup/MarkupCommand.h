#pragma once
#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/db/ObjectId.h"

#include <vector>

namespace kelto::drawkit {
class CommandContext;
class Database;
} // namespace kelto::drawkit
class LookwellAppState;

// A reviewer's command of group "QOXMARKUP": it draws on, erases or edits
// the current reviewer's markup in the context's drawing, with the
// reviewer and the markup colour of the viewer's state.
class MarkupCommand : public kelto::drawkit::Command {
public:
    static constexpr const char* kGroup = "QOXMARKUP";

    MarkupCommand(const char* globalName, LookwellAppState& state);

protected:
    // The context's drawing; a kit error when no drawing is open.
    static kelto::drawkit::Database& drawingOf(kelto::drawkit::CommandContext& context);
    // The objects chosen before the command, else the user's selection.
    static std::vector<kelto::drawkit::ObjectId> chosenObjects(kelto::drawkit::CommandContext& context);
    // The chosen objects that are the current reviewer's own marks: live and
    // on the reviewer's layer by its exact name (reviewer "A" must not touch
    // the marks of reviewer "AB", whose layer name holds A's, nor the
    // drawing's own content).
    std::vector<kelto::drawkit::ObjectId> chosenOwnMarks(kelto::drawkit::CommandContext& context) const;
    LookwellAppState& state() const { return m_state; }

private:
    LookwellAppState& m_state;
};
