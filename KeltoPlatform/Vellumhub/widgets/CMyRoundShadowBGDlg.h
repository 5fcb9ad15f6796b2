#pragma once
#include <QDialog>

// The frameless dialog most of the client's dialogs derive from: a
// translucent window that paints a white panel inset by a 10-pixel band and a
// soft shadow in that band. Subclasses switch on, in their constructors,
// resizing through the band (m_resizable) and moving the window by a press
// anywhere in it (m_dragAnywhere); without either the dialog moves by its
// title bar. exec() runs through the process's ModalAnswerer.
class CMyRoundShadowBGDlg : public QDialog {
    Q_OBJECT

public:
    explicit CMyRoundShadowBGDlg(QWidget* parent = nullptr);

    int exec() override;

    // The border band's edges under `pos` (widget coordinates): two edges in
    // a corner, one along a side, none inside the band's inner edge.
    Qt::Edges borderEdges(const QPoint& pos) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    int m_shadowWidth = 10;
    bool m_resizable = false;
    bool m_dragAnywhere = false;
};
