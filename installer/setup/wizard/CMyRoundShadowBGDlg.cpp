/*
 * Paints a frameless dialog's card on a translucent window: paintEvent fills the white rounded
 * rectangle, then strokes ten concentric outlines around it, the first two in the edge colour and
 * the rest in black with the alpha from shadowAlpha.
 */
#include "installer/setup/wizard/CMyRoundShadowBGDlg.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kMargin = 10;
constexpr int kRoundness = 2;
const QColor kEdgeColour(225, 43, 58);

// A rounded rectangle as QPainterPath::addRoundRect makes it, roundness in
// percent of the half sides.
QPainterPath roundedRect(const QRectF& rect)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, kRoundness, kRoundness, Qt::RelativeSize);
    return path;
}

} // namespace

CMyRoundShadowBGDlg::CMyRoundShadowBGDlg(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

int CMyRoundShadowBGDlg::shadowAlpha(int ring)
{
    // Ring 2 gives 155 - 77.78, cut to 77; ring 7 gives 9; rings 8 and 9 come out at 0, so the
    // shadow fades out before the window's border.
    return std::max(0, static_cast<int>(155 - 55 * std::sqrt(static_cast<double>(ring))));
}

void CMyRoundShadowBGDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = width();
    const int h = height();
    painter.fillPath(roundedRect(QRectF(kMargin, kMargin, w - 2 * kMargin, h - 2 * kMargin)), Qt::white);
    for (int ring = 0; ring < 10; ++ring) {
        QColor colour = ring < 2 ? kEdgeColour : QColor(0, 0, 0, shadowAlpha(ring));
        painter.setPen(colour);
        // No brush is set, so the path is only stroked and the white fill stays.
        painter.drawPath(roundedRect(QRectF(kMargin - ring, kMargin - ring, w - 2 * kMargin + 2 * ring,
                                            h - 2 * kMargin + 2 * ring)));
    }
}
