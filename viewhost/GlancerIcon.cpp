/*
 * Paints the icon in code at 16, 32 and 48 pixels, so QIcon can choose a near size rather than
 * stretch one picture.
 */
#include "viewhost/GlancerIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap drawIcon(int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates below lie on a 32 by 32 grid: at side 16 the factor is 0.5, and the 1.5 pen
    // becomes 0.75 pixels wide.
    painter.scale(side / 32.0, side / 32.0);
    painter.setPen(QPen(QColor(40, 70, 120), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4, 2, 20, 26));
    painter.setPen(QPen(QColor(90, 120, 170), 1));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(8, 8 + 4 * line), QPointF(20, 8 + 4 * line));
    painter.setPen(QPen(QColor(200, 60, 30), 3));
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QPointF(20, 19), 6.5, 6.5);
    painter.drawLine(QPointF(25, 24), QPointF(30, 29));
    return pixmap;
}

} // namespace

QIcon glancerIcon()
{
    QIcon icon;
    for (int side : {16, 32, 48})
        icon.addPixmap(drawIcon(side));
    return icon;
}
