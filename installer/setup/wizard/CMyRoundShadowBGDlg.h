#pragma once
#include <QDialog>

// Setwise's frameless card: a white rounded rectangle ten pixels inside the
// window, a thin red edge and a fading shadow around it, and transparent
// corners.
class CMyRoundShadowBGDlg : public QDialog {
public:
    explicit CMyRoundShadowBGDlg(QWidget* parent = nullptr);

    // The alpha of shadow ring `ring` (2 to 9): 155 - 55 * sqrt(ring), at least 0.
    static int shadowAlpha(int ring);

protected:
    void paintEvent(QPaintEvent* event) override;
};
