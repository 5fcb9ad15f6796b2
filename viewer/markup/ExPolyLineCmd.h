#pragma once
#include "viewer/markup/MarkupCommand.h"

// "ExPolyLine": a freehand polyline that records the cursor's trail from the
// start point on, ended by an empty input or a cancel; it keeps every vertex.
class ExPolyLineCmd : public MarkupCommand {
public:
    explicit ExPolyLineCmd(LookwellAppState& state) : MarkupCommand("ExPolyLine", state) {}

    void execute(kelto::drawkit::CommandContext& context) override;
};
