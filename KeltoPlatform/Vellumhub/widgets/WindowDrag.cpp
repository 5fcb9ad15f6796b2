/*
 * Finds the native window behind a widget and asks it to start a system move or resize, giving
 * false when there is no widget, no native window or no edge.
 */
#include "widgets/WindowDrag.h"

#include <QWidget>
#include <QWindow>

namespace {

QWindow* nativeWindowOf(QWidget* widget)
{
    QWidget* top = widget ? widget->window() : nullptr;
    return top && top->isWindow() ? top->windowHandle() : nullptr;
}

} // namespace

bool WindowDrag::startMove(QWidget* widget)
{
    QWindow* window = nativeWindowOf(widget);
    return window && window->startSystemMove();
}

bool WindowDrag::startResize(QWidget* widget, Qt::Edges edges)
{
    QWindow* window = nativeWindowOf(widget);
    return window && edges && window->startSystemResize(edges);
}
