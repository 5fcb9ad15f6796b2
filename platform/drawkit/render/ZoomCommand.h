#pragma once
#include "platform/drawkit/command/Command.h"
#include "platform/drawkit/geometry/Point3.h"

#include <optional>

namespace kelto::drawkit {

class Editor;
class UserIO;

// "ZOOM": a scale factor ("2x", ".5x"), "e" (extents), "w" (a window of two
// points; a point typed at once is its first corner), or Enter for the
// interactive zoom (dragging up enlarges). Answers it cannot carry out are
// KitError InvalidInput.
class ZoomCommand : public Command {
public:
    explicit ZoomCommand(Editor& editor);
    void execute(CommandContext& context) override;

private:
    void zoomByFactor(double factor);
    void zoomWindow(UserIO& userIO, std::optional<Point3> firstCorner);
    void zoomInteractively(UserIO& userIO);

    Editor& m_editor;
};

} // namespace kelto::drawkit
