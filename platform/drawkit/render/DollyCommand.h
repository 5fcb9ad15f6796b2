#pragma once
#include "platform/drawkit/command/Command.h"

namespace kelto::drawkit {

class Editor;

// "DOLLY": the interactive pan; the drawing follows the dragging cursor.
class DollyCommand : public Command {
public:
    explicit DollyCommand(Editor& editor);
    void execute(CommandContext& context) override;

private:
    Editor& m_editor;
};

} // namespace kelto::drawkit
