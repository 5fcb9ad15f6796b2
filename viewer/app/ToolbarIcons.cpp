/*
 * Paints toolbar icons in code, without image files. icon() looks up a command id in a table of
 * painting functions and runs the match on a transparent square pixmap. The entries share helpers
 * for a lens, a sheet, a folder, text and arrow heads. Helpers and entries work on one painter and
 * leave pen, brush and font changed, so the order of calls within an entry matters.
 */
#include "viewer/app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace ToolbarIcons {
namespace {

const QColor kInk(40, 40, 48);
const QColor kPaper(250, 250, 246);
const QColor kGlass(150, 200, 235);

using Drawing = std::function<void(QPainter&)>;

// Round caps and joins soften the ends of short strokes; without arguments it gives the thin ink
// outline.
QPen pen(const QColor& color = kInk, qreal width = 1.2)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A magnifier whose lens is centred at (7, 7); `inside` draws on the lens.
void magnifier(QPainter& painter, const Drawing& inside = {})
{
    // The handle goes first so that the lens, painted over it, covers the inner end of the thick
    // stroke.
    painter.setPen(pen(kInk, 2.2));
    painter.drawLine(QPointF(11.0, 11.0), QPointF(16.0, 16.0));
    painter.setPen(pen());
    painter.setBrush(kGlass);
    painter.drawEllipse(QPointF(7.0, 7.0), 5.5, 5.5);
    // Clearing the brush lets `inside` draw a rectangle without filling it. The thin ink pen stays
    // set.
    painter.setBrush(Qt::NoBrush);
    if (inside)
        inside(painter);
}

// A sheet of paper with a folded corner, inside (x, y, 10, 14).
void sheet(QPainter& painter, qreal x = 3.5, qreal y = 1.5)
{
    // With the default position the outline runs from (3.5, 1.5) to (14.5, 16.5), its top right
    // corner cut by 4 units. The two lines at the end draw the fold.
    QPainterPath outline;
    outline.moveTo(x, y);
    outline.lineTo(x + 7.0, y);
    outline.lineTo(x + 11.0, y + 4.0);
    outline.lineTo(x + 11.0, y + 15.0);
    outline.lineTo(x, y + 15.0);
    outline.closeSubpath();
    painter.setPen(pen());
    painter.setBrush(kPaper);
    painter.drawPath(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(x + 7.0, y), QPointF(x + 7.0, y + 4.0));
    painter.drawLine(QPointF(x + 7.0, y + 4.0), QPointF(x + 11.0, y + 4.0));
}

// Leaves its yellow brush set, unlike sheet(), so a closed shape drawn afterwards needs its own
// brush.
void folder(QPainter& painter)
{
    painter.setPen(pen());
    painter.setBrush(QColor(240, 200, 90));
    QPainterPath shape;
    shape.moveTo(1.5, 4.5);
    shape.lineTo(6.5, 4.5);
    shape.lineTo(8.0, 6.0);
    shape.lineTo(16.5, 6.0);
    shape.lineTo(16.5, 15.5);
    shape.lineTo(1.5, 15.5);
    shape.closeSubpath();
    painter.drawPath(shape);
}

// Replaces the painter's font and pen, and they stay replaced. Text is centred in `box`.
void letter(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, const QColor& color = kInk)
{
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, text);
}

// `direction` must have length 1, since it scales the head. Tip (9, 1.5) with direction (0, -1)
// gives side (1, 0) and base corners (11.2, 4.5) and (6.8, 4.5). The fill takes the pen's colour,
// so set the pen first.
void arrowHead(QPainter& painter, QPointF tip, QPointF direction)
{
    const QPointF side(-direction.y(), direction.x());
    const QPolygonF head({tip, tip - direction * 3.0 + side * 2.2, tip - direction * 3.0 - side * 2.2});
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(head);
    painter.setBrush(Qt::NoBrush);
}

// The table is built on the first call and kept. Its keys are the numbers of LookwellCommand::Id
// written out, so a changed id must be changed here too. ShowMarkup, FilePrintDirect,
// RenderWireframe and RenderShaded have no entry.
const std::map<int, Drawing>& drawings()
{
    static const std::map<int, Drawing> table = {
        {57601, [](QPainter& p) { folder(p); }},
        {32798,
         [](QPainter& p) {
             sheet(p, 1.5, 1.5);
             // The second sheet lies 4 units to the right, and its paper fill hides part of the
             // first. The letter's box starts at the front sheet's left edge.
             sheet(p, 5.5, 1.5);
             letter(p, QRectF(5.5, 6.0, 11.0, 10.0), QStringLiteral("P"), 8);
         }},
        {32799,
         [](QPainter& p) {
             sheet(p);
             p.setPen(pen(QColor(30, 140, 60), 1.8));
             // A polyline stays open and is not filled.
             p.drawPolyline(QPolygonF({QPointF(6.0, 10.0), QPointF(8.5, 12.5), QPointF(13.0, 7.0)}));
         }},
        {32814,
         [](QPainter& p) {
             magnifier(p, [](QPainter& q) {
                 QPen dashed = pen(kInk, 1.0);
                 dashed.setStyle(Qt::DotLine);
                 q.setPen(dashed);
                 q.drawRect(QRectF(4.0, 4.5, 6.0, 5.0));
             });
         }},
        {211,
         [](QPainter& p) {
             magnifier(p, [](QPainter& q) {
                 q.setPen(pen(kInk, 1.6));
                 // Both strokes cross at the lens centre, (7, 7); the 32809 entry draws just the
                 // horizontal one.
                 q.drawLine(QPointF(4.0, 7.0), QPointF(10.0, 7.0));
                 q.drawLine(QPointF(7.0, 4.0), QPointF(7.0, 10.0));
             });
         }},
        {32809,
         [](QPainter& p) {
             magnifier(p, [](QPainter& q) {
                 q.setPen(pen(kInk, 1.6));
                 q.drawLine(QPointF(4.0, 7.0), QPointF(10.0, 7.0));
             });
         }},
        {32813,
         [](QPainter& p) {
             p.setPen(pen(kInk, 1.4));
             for (const QPointF& corner : {QPointF(2, 2), QPointF(16, 2), QPointF(16, 16), QPointF(2, 16)}) {
                 // The signs turn each bracket inward: corner (16, 2) gets dx -4 and dy 4, so its
                 // lines end at (12, 2) and (16, 6).
                 const qreal dx = corner.x() < 9 ? 4.0 : -4.0;
                 const qreal dy = corner.y() < 9 ? 4.0 : -4.0;
                 p.drawLine(corner, corner + QPointF(dx, 0.0));
                 p.drawLine(corner, corner + QPointF(0.0, dy));
             }
             p.setBrush(kGlass);
             p.drawRect(QRectF(6.0, 6.0, 6.0, 6.0));
         }},
        {32811,
         [](QPainter& p) {
             p.setPen(pen(kInk, 1.4));
             // The shafts stop at 3 and 15, inside the heads, whose bases lie at 4.5 and 13.5, so
             // no gap shows.
             p.drawLine(QPointF(9.0, 3.0), QPointF(9.0, 15.0));
             p.drawLine(QPointF(3.0, 9.0), QPointF(15.0, 9.0));
             arrowHead(p, QPointF(9.0, 1.5), QPointF(0.0, -1.0));
             arrowHead(p, QPointF(9.0, 16.5), QPointF(0.0, 1.0));
             arrowHead(p, QPointF(1.5, 9.0), QPointF(-1.0, 0.0));
             arrowHead(p, QPointF(16.5, 9.0), QPointF(1.0, 0.0));
         }},
        {32772,
         [](QPainter& p) {
             magnifier(p);
             p.setPen(pen(kInk, 1.2));
             // The double arrow stands at x = 15, to the right of the lens edge at 12.5.
             p.drawLine(QPointF(15.0, 3.0), QPointF(15.0, 9.0));
             arrowHead(p, QPointF(15.0, 1.0), QPointF(0.0, -1.0));
             arrowHead(p, QPointF(15.0, 11.0), QPointF(0.0, 1.0));
         }},
        {32774,
         [](QPainter& p) {
             p.setPen(pen(kInk, 1.8));
             QPainterPath turn;
             turn.moveTo(5.0, 7.0);
             turn.lineTo(11.0, 7.0);
             // The control points at x = 17 pull the bend out to x = 15.5 at its middle. No brush
             // is set, so the open path is not filled.
             turn.cubicTo(17.0, 7.0, 17.0, 15.0, 11.0, 15.0);
             turn.lineTo(6.0, 15.0);
             p.drawPath(turn);
             // The head is outlined with the current pen; the thinner one keeps it sharp.
             p.setPen(pen(kInk, 1.0));
             arrowHead(p, QPointF(1.5, 7.0), QPointF(-1.0, 0.0));
         }},
        {57607,
         [](QPainter& p) {
             p.setPen(pen());
             p.setBrush(kPaper);
             p.drawRect(QRectF(5.0, 1.5, 8.0, 5.0));
             p.setBrush(QColor(190, 190, 198));
             p.drawRoundedRect(QRectF(1.5, 6.5, 15.0, 7.0), 1.5, 1.5);
             // Painted last, so the lower sheet covers the body from y = 11.5 to 13.5.
             p.setBrush(kPaper);
             p.drawRect(QRectF(5.0, 11.5, 8.0, 5.0));
         }},
        {57609,
         [](QPainter& p) {
             sheet(p, 1.5, 1.5);
             // Translating before scaling maps x to 5 + 0.7x: the lens centre moves from 7 to 9.9
             // and the handle's end from 16 to 16.2. Stroke widths shrink as well.
             p.translate(5.0, 5.0);
             p.scale(0.7, 0.7);
             magnifier(p);
         }},
        {32777,
         [](QPainter& p) {
             sheet(p);
             p.setPen(pen(QColor(60, 110, 190), 1.0));
             // sheet() has cleared the brush, so the frame stays open; the line below halves it at
             // y = 10.5.
             p.drawRect(QRectF(5.5, 7.0, 7.0, 7.0));
             p.drawLine(QPointF(5.5, 10.5), QPointF(12.5, 10.5));
         }},
        {32780,
         [](QPainter& p) {
             p.setPen(pen(Qt::red, 1.6));
             p.drawLine(QPointF(3.0, 15.0), QPointF(15.0, 3.0));
             p.setPen(pen());
             p.setBrush(Qt::white);
             // The squares are centred on the line's ends, (3, 15) and (15, 3), and cover them
             // because they come later.
             p.drawRect(QRectF(1.5, 13.5, 3.0, 3.0));
             p.drawRect(QRectF(13.5, 1.5, 3.0, 3.0));
         }},
        {32783,
         [](QPainter& p) {
             p.setPen(pen(Qt::red, 1.6));
             QPainterPath wave;
             wave.moveTo(2.0, 12.0);
             wave.cubicTo(5.0, 2.0, 8.0, 2.0, 9.0, 9.0);
             // The curves meet at (9, 9) with the same slope: both neighbouring control points lie
             // (1, 7) away, on opposite sides, so the join shows no kink.
             wave.cubicTo(10.0, 16.0, 14.0, 15.0, 16.0, 5.0);
             p.drawPath(wave);
         }},
        {32788,
         [](QPainter& p) {
             p.setPen(pen(Qt::red, 1.6));
             p.drawEllipse(QPointF(9.0, 9.0), 6.5, 6.5);
             p.setPen(pen());
             p.drawPoint(QPointF(9.0, 9.0));
         }},
        {32785,
         [](QPainter& p) {
             letter(p, QRectF(0.0, 1.0, 13.0, 16.0), QStringLiteral("A"), 14, Qt::red);
             p.setPen(pen(kInk, 1.6));
             p.drawLine(QPointF(14.0, 2.0), QPointF(14.0, 8.0));
             p.drawLine(QPointF(11.0, 5.0), QPointF(17.0, 5.0));
         }},
        {32787,
         [](QPainter& p) {
             letter(p, QRectF(0.0, 1.0, 12.0, 16.0), QStringLiteral("A"), 14, Qt::red);
             p.setPen(pen(kInk, 2.2));
             p.drawLine(QPointF(10.0, 16.0), QPointF(16.5, 8.5));
             // The narrower yellow stroke on top of the ink one leaves dark edges on both sides.
             p.setPen(pen(QColor(240, 200, 90), 1.0));
             p.drawLine(QPointF(10.5, 15.0), QPointF(16.0, 8.8));
         }},
        {32786,
         [](QPainter& p) {
             p.setPen(pen(QColor(200, 30, 30), 2.6));
             p.drawLine(QPointF(4.0, 4.0), QPointF(14.0, 14.0));
             p.drawLine(QPointF(14.0, 4.0), QPointF(4.0, 14.0));
         }},
        {32797,
         [](QPainter& p) {
             p.setPen(pen());
             const QColor colours[] = {Qt::red, QColor(240, 200, 0), QColor(0, 160, 60), QColor(40, 90, 220)};
             for (int index = 0; index < 4; ++index) {
                 p.setBrush(colours[index]);
                 // Remainder picks the column and integer division the row: index 2 lands at (1.5,
                 // 9.5), index 3 at (9.5, 9.5).
                 p.drawRect(QRectF(1.5 + (index % 2) * 8.0, 1.5 + (index / 2) * 8.0, 7.0, 7.0));
             }
         }},
        {32781,
         [](QPainter& p) {
             p.setPen(pen());
             p.setBrush(QColor(70, 100, 170));
             p.drawRoundedRect(QRectF(1.5, 1.5, 15.0, 15.0), 1.5, 1.5);
             // The two lighter rectangles overlay the body, so the body must be filled first.
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 1.5, 9.0, 6.0));
             p.setBrush(QColor(200, 200, 205));
             p.drawRect(QRectF(4.5, 10.5, 9.0, 6.0));
         }},
        {32782,
         [](QPainter& p) {
             folder(p);
             p.setPen(pen(Qt::red, 1.6));
             // The shaft ends at y = 5, where the base of the arrow head with its tip at y = 2
             // lies.
             p.drawLine(QPointF(9.0, 14.0), QPointF(9.0, 5.0));
             arrowHead(p, QPointF(9.0, 2.0), QPointF(0.0, -1.0));
         }},
        {32789,
         [](QPainter& p) {
             p.setPen(pen(QColor(200, 30, 30), 1.6));
             p.drawEllipse(QPointF(9.0, 9.0), 7.0, 7.0);
             letter(p, QRectF(2.0, 2.0, 14.0, 14.0), QStringLiteral("章"), 10, QColor(200, 30, 30));
         }},
        {32804,
         [](QPainter& p) {
             sheet(p, 3.5, 1.5);
             // Without a pen the band has no outline; letter() then sets a white pen for its text.
             // The band starts 3 units left of the sheet and ends at its right edge, 14.5.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(200, 30, 30));
             p.drawRect(QRectF(0.5, 8.5, 14.0, 6.5));
             letter(p, QRectF(0.5, 8.5, 14.0, 6.5), QStringLiteral("PDF"), 6, Qt::white);
         }},
    };
    return table;
}

} // namespace

QIcon icon(int commandId)
{
    QPixmap picture(kSize, kSize);
    // A new pixmap's contents are undefined until filled. An id without a drawing keeps this blank
    // picture, so the icon is still not null.
    picture.fill(Qt::transparent);
    const auto drawing = drawings().find(commandId);
    if (drawing != drawings().end()) {
        // The painter lives only in this block, so painting has ended before the pixmap goes into
        // the icon.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing->second(painter);
    }
    return QIcon(picture);
}

} // namespace ToolbarIcons
