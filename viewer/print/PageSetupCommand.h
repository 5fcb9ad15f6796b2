#pragma once
#include "platform/drawkit/command/Command.h"

#include <QString>

class LookwellAppState;

// The kit command "PageSetup" (group "PAGESETUP"): the page setup of the
// drawing's current layout inside a transaction that OK keeps and Cancel
// takes back. An automatic print's paper and orientation preset the dialog.
class PageSetupCommand : public kelto::drawkit::Command {
public:
    explicit PageSetupCommand(LookwellAppState& state);

    void execute(kelto::drawkit::CommandContext& context) override;

    // 0 portrait ("纵向" in it, or "V"), 1 landscape ("横向" in it, or "H"),
    // else 4095; letters without case.
    static int orientationCode(const QString& orientation);

private:
    LookwellAppState& m_state;
};
