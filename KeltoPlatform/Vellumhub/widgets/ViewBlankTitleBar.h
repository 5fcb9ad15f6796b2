#pragma once
#include <QWidget>

// An empty caption strip for frameless windows: a press hands its window to
// the window system's move loop, a double click maximises or restores the
// window (unless switched off), and the style sheet paints its background.
class ViewBlankTitleBar : public QWidget {
    Q_OBJECT

public:
    explicit ViewBlankTitleBar(QWidget* parent = nullptr);

    void setDoubleClickMax(bool enabled);

signals:
    // The window's maximised state after a double click changed it.
    void signal_ShowMax(bool bMax);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_doubleClickMax = true;
};
