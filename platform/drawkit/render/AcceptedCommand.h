#pragma once
#include "platform/drawkit/command/Command.h"

namespace kelto::drawkit {

// A command of the editor that has nothing to do in a plan view
// ("3DORBIT", "INTERACTIVITY"): it runs and ends.
class AcceptedCommand : public Command {
public:
    explicit AcceptedCommand(std::string globalName);
    void execute(CommandContext& context) override;
};

} // namespace kelto::drawkit
