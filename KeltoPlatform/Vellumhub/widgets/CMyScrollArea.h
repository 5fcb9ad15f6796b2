#pragma once
#include <QPoint>
#include <QScrollArea>

// A scroll area whose content follows the mouse when dragged with the left
// button, so that a strip without scroll bars can still be scrolled. Small
// jitters of a click (up to 9 pixels either way) do not start a drag.
class CMyScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit CMyScrollArea(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOnScrollBar(const QPoint& position) const;
    // Returns true when the move was used for the drag and goes no further.
    bool followDrag(const QPoint& globalPosition);

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_lastGlobalPosition;
};
