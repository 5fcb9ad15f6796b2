#pragma once
#include "viewer/markup/MarkupCommand.h"

// "EditMText": the note dialog for the first note among the chosen objects;
// OK gives it the typed text and the dialog's font at its own size (no
// annotation scale).
class EditMTextCmd : public MarkupCommand {
public:
    explicit EditMTextCmd(LookwellAppState& state) : MarkupCommand("EditMText", state) {}

    void execute(kelto::drawkit::CommandContext& context) override;
};
