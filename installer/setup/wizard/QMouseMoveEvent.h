#pragma once
#include <QObject>
#include <QPoint>

// Drags the frameless windows that carry the dynamic property "CanMove":
// installed once on the application, it sees the events of every widget. A
// press that a child widget (a button) takes never reaches the window and
// starts no drag.
class QMouseMoveEvent : public QObject {
public:
    static QMouseMoveEvent* instance();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMouseMoveEvent() = default;

    bool m_bPressed = false;
    QPoint m_offset;
};
