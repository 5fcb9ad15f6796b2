#pragma once
#include "viewer/markup/MarkupCommand.h"

// "ForceErase": erases the chosen objects that lie on the current reviewer's
// markup layer (its exact name); every other object stays.
class ForceEraseCmd : public MarkupCommand {
public:
    explicit ForceEraseCmd(LookwellAppState& state) : MarkupCommand("ForceErase", state) {}

    void execute(kelto::drawkit::CommandContext& context) override;
};
