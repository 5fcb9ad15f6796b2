#include "widgets/CMyRoundShadowBGDlg.h"

#include "shared/modal/ModalAnswerer.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/WindowDrag.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The panel always sits 10 pixels in, whatever the band width a subclass uses.
constexpr int kPanelInset = 10;
constexpr int kShadowRings = 10;
// Corner radii as a percentage of half the width and half the height.
constexpr qreal kCornerRoundness = 2;

QPainterPath roundedPanel(const QRectF& rect)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, kCornerRoundness, kCornerRoundness, Qt::RelativeSize);
    return path;
}

} // namespace

CMyRoundShadowBGDlg::CMyRoundShadowBGDlg(QWidget* parent)
    : QDialog(parent)
{
    setMinimumSize(45, 45);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

int CMyRoundShadowBGDlg::exec()
{
    // A notice of a failed call, or an editor opened while a longer wait
    // goes on, must not run under the loading overlay.
    const DlgLoading_Gen::Aside aside(*DlgLoading_Gen::getInstance());
    return ModalAnswerer::exec(*this);
}

Qt::Edges CMyRoundShadowBGDlg::borderEdges(const QPoint& pos) const
{
    Qt::Edges edges;
    if (pos.x() < m_shadowWidth)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= width() - m_shadowWidth)
        edges |= Qt::RightEdge;
    if (pos.y() < m_shadowWidth)
        edges |= Qt::TopEdge;
    else if (pos.y() >= height() - m_shadowWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

void CMyRoundShadowBGDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_resizable && event->button() == Qt::LeftButton) {
        const Qt::Edges edges = borderEdges(event->pos());
        if (edges && WindowDrag::startResize(this, edges)) {
            event->accept();
            return;
        }
    }
    if (m_dragAnywhere)
        WindowDrag::startMove(this);
    event->ignore();
}

void CMyRoundShadowBGDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(kPanelInset, kPanelInset, width() - 2 * kPanelInset, height() - 2 * kPanelInset);
    painter.fillPath(roundedPanel(panel), Qt::white);

    // Each ring lies one pixel further out and fainter than the one inside it.
    for (int ring = 0; ring < kShadowRings; ++ring) {
        const int alpha = std::max(0, static_cast<int>(155 - 55 * std::sqrt(double(ring))));
        if (alpha == 0)
            continue;
        painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
        painter.drawPath(roundedPanel(panel.adjusted(-ring, -ring, ring, ring)));
    }
}
