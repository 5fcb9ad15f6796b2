#pragma once
#include "viewer/markup/MarkupCommand.h"

// "ExLine": one straight line between two picked points, the second one
// picked with a rubber band from the first.
class ExLineCmd : public MarkupCommand {
public:
    explicit ExLineCmd(LookwellAppState& state) : MarkupCommand("ExLine", state) {}

    void execute(kelto::drawkit::CommandContext& context) override;
};
