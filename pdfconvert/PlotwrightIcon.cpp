/*
 * Draws the icon in code at three sizes, each afresh from one outline on a 32-unit grid.
 */
#include "pdfconvert/PlotwrightIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon plotwrightIcon()
{
    QIcon icon;
    // A sheet with a folded corner, crossed by the red band.
    const QPolygonF sheetOutline({{6, 2}, {21, 2}, {27, 8}, {27, 30}, {6, 30}});
    for (const int side : {16, 32, 48}) {
        QPixmap sheet(side, side);
        sheet.fill(Qt::transparent);
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        // At 16 pixels the scale is 0.5, so the band of 22 x 10 units covers 11 x 5 pixels.
        painter.setTransform(QTransform::fromScale(side / 32.0, side / 32.0));
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(60, 60, 60), 1.5));
        painter.drawPolygon(sheetOutline);
        painter.fillRect(QRectF(3, 15, 22, 10), QColor(190, 30, 45));
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(sheet);
    }
    return icon;
}
