/*
 * Turns mouse events on an empty strip into actions on the window that holds it, and draws the
 * strip through the style.
 */
#include "widgets/ViewBlankTitleBar.h"

#include "widgets/WindowDrag.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

ViewBlankTitleBar::ViewBlankTitleBar(QWidget* parent)
    : QWidget(parent)
{
}

void ViewBlankTitleBar::setDoubleClickMax(bool enabled)
{
    m_doubleClickMax = enabled;
}

void ViewBlankTitleBar::mousePressEvent(QMouseEvent* event)
{
    WindowDrag::startMove(this);
    // An ignored press goes on to the parent widget, which can still react to it.
    event->ignore();
}

void ViewBlankTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!m_doubleClickMax)
        return;
    QWidget* top = window();
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
    // The state is read after the change, so listeners get the new one.
    emit signal_ShowMax(top->isMaximized());
}

void ViewBlankTitleBar::paintEvent(QPaintEvent*)
{
    // A plain QWidget subclass paints no style-sheet background on its own.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
