/*
 * Supplies the dialogs' font, their conversion from dialog units to pixels and an icon drawn in
 * code. The conversion uses fixed character sizes and not the font really loaded, so layouts keep
 * their pixel sizes whichever font stands in.
 */
#include "Freshet/dialogs/DialogLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace DialogLook {

namespace {

// "宋体" 9 at 96 dots an inch: characters 6 pixels wide on average, 13 high.
constexpr int kCharWidth = 6;
constexpr int kCharHeight = 13;

int across(int units)
{
    return units * kCharWidth / 4;
}

// Integer division drops the rest: 7 units are 91 / 8 = 11 pixels down, and 42 / 4 = 10 across.
int down(int units)
{
    return units * kCharHeight / 8;
}

} // namespace

QFont songTi(int pointSize)
{
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(pointSize);
    return font;
}

QRect fromDialogUnits(int x, int y, int width, int height)
{
    return {across(x), down(y), across(width), down(height)};
}

QSize fromDialogUnits(int width, int height)
{
    return {across(width), down(height)};
}

QIcon updaterIcon()
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shapes are given on a 32 by 32 grid; the 16 pixel picture draws them at scale 0.5.
        painter.scale(size / 32.0, size / 32.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(64, 99, 122));
        painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        painter.setBrush(Qt::white);
        QPainterPath arrow;
        arrow.addPolygon(QPolygonF({{13, 5}, {19, 5}, {19, 14}, {24, 14}, {16, 22}, {8, 14}, {13, 14}}));
        painter.drawPath(arrow);
        painter.drawRect(QRectF(7, 24, 18, 3));
        // Painting has to end before the icon takes its copy of the pixmap.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace DialogLook
