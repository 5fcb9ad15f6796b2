#pragma once
#include "viewer/markup/MarkupCommand.h"

// "ExCircle": a circle from its centre and a radius that is not negative.
class ExCircleCmd : public MarkupCommand {
public:
    explicit ExCircleCmd(LookwellAppState& state) : MarkupCommand("ExCircle", state) {}

    void execute(kelto::drawkit::CommandContext& context) override;
};
