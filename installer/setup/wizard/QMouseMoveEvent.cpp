/*
 * Moves a marked window with the mouse: a left press stores where in the window the pointer is,
 * each move with a button held puts that spot back under the pointer, and a release ends the drag.
 * instance() builds the one filter, whose pressed flag and offset serve every window.
 */
#include "installer/setup/wizard/QMouseMoveEvent.h"

#include <QMouseEvent>
#include <QWidget>

#include <mutex>

QMouseMoveEvent* QMouseMoveEvent::instance()
{
    static std::once_flag created;
    static QMouseMoveEvent* filter = nullptr;
    std::call_once(created, [] { filter = new QMouseMoveEvent; });
    return filter;
}

bool QMouseMoveEvent::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !watched->property("CanMove").toBool())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        m_bPressed = true;
        // A press at (500, 300) on a window at (400, 250) stores (100, 50); a move to (520, 310)
        // then places the window at (420, 260).
        m_offset = press->globalPos() - window->pos();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_bPressed = false;
        return true;
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!m_bPressed || move->buttons() == Qt::NoButton)
            return false;
        window->move(move->globalPos() - m_offset);
        return true;
    }
    default:
        return false;
    }
}
