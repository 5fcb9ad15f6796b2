#pragma once
#include "viewer/markup/MarkupCommand.h"

// "ExMText": a note (multiline text) at a picked point with a leader pointing
// at it from below left, sized for the drawing's annotation scale. The note's
// text and font come from the note dialog; cancelled, the empty note and its
// leader stay. A failure is shown in a box; what was made so far stays.
class ExMTextCmd : public MarkupCommand {
public:
    explicit ExMTextCmd(LookwellAppState& state) : MarkupCommand("ExMText", state) {}

    void execute(kelto::drawkit::CommandContext& context) override;
};
