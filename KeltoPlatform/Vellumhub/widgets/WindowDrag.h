#pragma once
#include <Qt>

class QWidget;

// Hands the window of a widget to the window system's own move or resize loop,
// which follows the mouse until the button is released. Frameless windows use
// it in place of the caption and border the system would draw. Call it while
// a mouse button is held. Returns whether the window system took over; where it
// cannot (a platform without the feature, such as offscreen) nothing happens.
class WindowDrag {
public:
    static bool startMove(QWidget* widget);
    static bool startResize(QWidget* widget, Qt::Edges edges);
};
