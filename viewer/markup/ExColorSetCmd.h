#pragma once
#include "viewer/markup/MarkupCommand.h"

// "ExColorSet": recolours the chosen notes and leaders with a colour from the
// colour dialog (a leader's dimension line too); other objects keep theirs.
class ExColorSetCmd : public MarkupCommand {
public:
    explicit ExColorSetCmd(LookwellAppState& state) : MarkupCommand("ExColorSet", state) {}

    void execute(kelto::drawkit::CommandContext& context) override;
};
