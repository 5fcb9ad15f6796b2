#pragma once
#include "platform/drawkit/command/Command.h"

// The kit command VIEW (group "GLANCER"): the named views of the command's
// drawing in the kit's dialog, owned by the viewer's main window; the view
// set current is shown. Anything but OK raises the kit's cancel error. The
// program adds it to the global command stack at start.
class NamedViewsCommand : public kelto::drawkit::Command {
public:
    NamedViewsCommand();

    void execute(kelto::drawkit::CommandContext& context) override;
};
