#pragma once
#include "platform/drawkit/command/InputTracker.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <string>

namespace kelto::drawkit {

class Editor;
class UserIO;

// The interactive navigation of a view: between a press (one answered point
// request) and a release (the next) every cursor move hands the step it made
// on the screen to `step`, which moves the view. Escape, Enter or typed text
// ends it.
class DragTracker : public PointInputTracker {
public:
    using Step = std::function<bool(const QPointF& screenStep)>;

    DragTracker(Editor& editor, Step step) : m_editor(editor), m_step(std::move(step)) {}

    // Asks for presses and releases until the user ends; whether the view moved.
    bool follow(UserIO& userIO, const std::string& prompt);

    void setValue(const Point3& point) override;

private:
    Editor& m_editor;
    Step m_step;
    std::optional<QPointF> m_last;
    bool m_moved = false;
};

} // namespace kelto::drawkit
