/*
 * Turns mouse moves with the left button held into changes of the two scroll bars. The object
 * filters its own events, and eventFilter hands moves outside the visible bars to followDrag. A
 * release of any button clears m_pressed, so the next move starts afresh.
 */
#include "widgets/CMyScrollArea.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <cstdlib>

namespace {
constexpr int kDragThreshold = 9;
}

CMyScrollArea::CMyScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    installEventFilter(this);
}

bool CMyScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::MouseButtonRelease)
            m_pressed = false;
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if ((move->buttons() & Qt::LeftButton) && !isOnScrollBar(move->pos())
                && followDrag(move->globalPos()))
                return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

bool CMyScrollArea::isOnScrollBar(const QPoint& position) const
{
    for (const QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        if (bar->isVisibleTo(this) && QRect(bar->mapTo(this, QPoint(0, 0)), bar->size()).contains(position))
            return true;
    }
    return false;
}

bool CMyScrollArea::followDrag(const QPoint& globalPosition)
{
    // The first move with the button held, not the press, sets the starting point; it is consumed
    // without scrolling.
    if (!m_pressed) {
        m_pressed = true;
        m_dragging = false;
        m_lastGlobalPosition = globalPosition;
        return true;
    }
    const QPoint delta = globalPosition - m_lastGlobalPosition;
    // Below the threshold the starting point stays put, so slow steps add up: from x 100, a move
    // to 109 is passed on, and 110 scrolls by 10.
    if (!m_dragging && std::abs(delta.x()) <= kDragThreshold && std::abs(delta.y()) <= kDragThreshold)
        return false;
    m_dragging = true;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    m_lastGlobalPosition = globalPosition;
    return true;
}
