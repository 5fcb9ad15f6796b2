#pragma once
#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/ScriptedInput.h"
#include "platform/drawkit/db/Database.h"
#include "testing/TempDir.h"
#include "viewer/app/LookwellAppState.h"

#include <memory>
#include <string>
#include <vector>

namespace kelto::viewer::test {

std::string viewerFixture(const std::string& name);

// The drawing's annotation scale, as a named scale of its scale list that
// its variable dictionary names current.
void setAnnotationScale(kelto::drawkit::Database& drawing, const std::string& name, double paperUnits,
                        double drawingUnits);

// A new drawing with the markup commands on the command stack, run with a
// script's input for reviewer `reviewer`, whose layer is current.
class MarkupCommandRun {
public:
    explicit MarkupCommandRun(const QString& reviewer = QStringLiteral("A"));

    kelto::drawkit::Database& drawing() { return *m_drawing; }
    kelto::drawkit::ScriptedInput& input() { return m_input; }
    LookwellAppState& state() { return m_state; }
    const kelto::testing::TempDir& folder() const { return m_folder; }

    // Runs the command; the error's description when it raised one.
    std::string run(const std::string& name);
    // The live entities of model space of that type.
    std::vector<kelto::drawkit::ObjectId> entities(const std::string& type) const;
    // A line on the layer (added when missing).
    kelto::drawkit::ObjectId lineOn(const std::string& layer);
    // The drawing saved into the folder; its path.
    std::string save(const std::string& name);

private:
    kelto::testing::TempDir m_folder;
    LookwellAppState m_state;
    std::unique_ptr<kelto::drawkit::Database> m_drawing;
    kelto::drawkit::ScriptedInput m_input;
    kelto::drawkit::CommandContext m_context;
};

} // namespace kelto::viewer::test
