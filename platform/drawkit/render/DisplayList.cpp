/*
 * Keeps primitives in drawing order, grouped by entity, and paints, measures and picks them for
 * any view. A builder calls beginEntity, then add for each primitive, then endEntity, and gets the
 * numbers a primitive carries for its layers, pattern and image from layerChain, dashPattern and
 * placedImage. The queries first turn the hidden layers into one flag per layer chain, then pass
 * over entities by their boxes and look at single primitives last. Lines without end have no
 * useful box, so their entities are flagged and the lines are cut to the box in question each
 * time.
 */
#include "platform/drawkit/render/DisplayList.h"

#include "platform/drawkit/render/PaintStyle.h"
#include "platform/drawkit/render/ViewTransform.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kelto::drawkit {

namespace {

// A pattern shorter than this on the device draws continuous, as dashes
// could not be told apart.
constexpr double kShortestPatternPixels = 3.0;
// A stroke would need more repeats than this: it draws continuous, so that
// no line type makes one draw take unbounded time.
constexpr double kMostPatternRepeats = 50000.0;
// Dots and gaps get at least this many pixels, so they show.
constexpr double kSmallestElementPixels = 1.0;

// One infinite or NaN edge would spoil each union it enters, so such boxes are kept out.
bool unionable(const QRectF& rect)
{
    return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.right()) &&
           std::isfinite(rect.bottom());
}

// A null box stands for "nothing yet" and gives way to the other. The box of a vertical line has
// no width but is not null, so it still counts.
QRectF united(const QRectF& a, const QRectF& b)
{
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

// The part of a line without end that lies in `box`, if any: the line
// from `primitive`'s base point through its path's second point, one way
// for a ray, both ways for a construction line.
std::optional<QLineF> endlessPart(const Primitive& primitive, const QRectF& box)
{
    // The path needs two different points: with equal ones neither axis would narrow the range,
    // and the ends would not be finite.
    if (primitive.path.elementCount() < 2)
        return std::nullopt;
    const QPointF base = primitive.path.elementAt(0);
    const QPointF along = QPointF(primitive.path.elementAt(1)) - base;
    // A ray starts at parameter 0, a construction line has no lower end. For a base at (0, 0), a
    // direction of (1, 0) and a box from 5 to 10 across and -1 to 1 up, the range becomes 5 to 10.
    // A ray from x = 20 would need -15 to -10, which lies before its start, so nothing is left.
    double low = primitive.kind == Primitive::Kind::Ray ? 0.0 : -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    // Liang-Barsky: narrow the parameter range by each side of the box.
    const auto within = [&](double direction, double start, double lowest, double highest) {
        // Parallel to these two sides, the line lies between them along its whole length or not at
        // all. The range stays as it is, and a division by zero is avoided.
        if (direction == 0.0)
            return start >= lowest && start <= highest;
        const double first = (lowest - start) / direction;
        const double second = (highest - start) / direction;
        low = std::max(low, std::min(first, second));
        high = std::min(high, std::max(first, second));
        return low <= high;
    };
    if (!within(along.x(), base.x(), box.left(), box.right()) || !within(along.y(), base.y(), box.top(), box.bottom()))
        return std::nullopt;
    return QLineF(base + along * low, base + along * high);
}

QPainterPath pathOf(const QLineF& line)
{
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    return path;
}

// Overlap test that also holds for the zero-width boxes of straight lines
// along an axis and of dots.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Edges may coincide, and a box without width or height can be held as well.
bool holds(const QRectF& outer, const QRectF& inner)
{
    return outer.left() <= inner.left() && inner.right() <= outer.right() && outer.top() <= inner.top() &&
           inner.bottom() <= outer.bottom();
}

// Whether the straight piece from a to b meets the box (clipped against
// each side in turn).
bool segmentMeets(QPointF a, QPointF b, const QRectF& box)
{
    // The piece runs from parameter 0 at a to 1 at b. From (0, 0) to (10, 0) with a box from 4 to
    // 6 across and -1 to 1 up, the left side moves enter to 0.4 and the right side leave to 0.6.
    // As enter is not past leave, they meet.
    double enter = 0.0;
    double leave = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double steps[4] = {-dx, dx, -dy, dy};
    const double room[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int side = 0; side < 4; ++side) {
        // The piece runs along this side, so it is either outside it for its whole length or not
        // limited by it.
        if (steps[side] == 0.0) {
            if (room[side] < 0.0)
                return false;
            continue;
        }
        const double t = room[side] / steps[side];
        if (steps[side] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    return true;
}

bool strokeMeets(const QPainterPath& path, const QRectF& box)
{
    // Curves are tested as the straight pieces Qt flattens them to, and the pen's width is not
    // taken into account. A subpath of one point has no piece to test, so the point itself is
    // checked.
    for (const QPolygonF& piece : path.toSubpathPolygons()) {
        if (piece.size() == 1 && box.contains(piece.front()))
            return true;
        for (int i = 1; i < piece.size(); ++i) {
            if (segmentMeets(piece[i - 1], piece[i], box))
                return true;
        }
    }
    return false;
}

// The drawing's pattern (dashes positive, gaps negative, dots 0) as the pen
// wants it: alternating dash and gap lengths in pen widths, starting with a
// dash, and the offset that keeps the drawing's phase.
struct PenDashes {
    QVector<qreal> lengths;
    qreal offset = 0.0;
};

PenDashes penDashes(const std::vector<double>& pattern, double pixelsPerUnit, double penWidth)
{
    // A pen pattern has to begin with a dash, so leading gaps are turned to the end. With one
    // pixel per unit and a pen one wide, {-2, 4, -1} becomes {4, -1, -2} and then the lengths 4
    // and 3, as the two gaps merge. Of the total of 7, the turned part is 2, so the offset is 5:
    // the line starts with the gap of 2, as the drawing has it.
    const auto firstDash = std::find_if(pattern.begin(), pattern.end(), [](double e) { return e >= 0.0; });
    std::vector<double> turned(firstDash, pattern.end());
    turned.insert(turned.end(), pattern.begin(), firstDash);
    PenDashes dashes;
    bool lastWasDash = false;
    double skipped = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < turned.size(); ++i) {
        const bool dash = turned[i] >= 0.0;
        // Qt counts dash lengths in pen widths, so the width must be above 0. The smallest size is
        // applied in pixels, before the division.
        const double length = std::max(std::fabs(turned[i]) * pixelsPerUnit, kSmallestElementPixels) / penWidth;
        // Qt takes the entries as dash and gap in turn, so neighbours of the same kind have to
        // become one entry, or all later ones would change roles.
        if (!dashes.lengths.isEmpty() && dash == lastWasDash)
            dashes.lengths.back() += length;
        else
            dashes.lengths.append(length);
        lastWasDash = dash;
        total += length;
        if (i >= turned.size() - static_cast<std::size_t>(firstDash - pattern.begin()))
            skipped += length;
    }
    // A pattern that ends with a dash has an odd number of entries. Qt needs pairs, so a smallest
    // gap is put between the last dash and the first of the next repeat.
    if (dashes.lengths.size() % 2 != 0)
        dashes.lengths.append(kSmallestElementPixels / penWidth);
    dashes.offset = skipped > 0.0 ? total - skipped : 0.0;
    return dashes;
}

} // namespace

// Starts a new group: primitives added from here on belong to this entity until endEntity records
// the range.
void DisplayList::beginEntity(ObjectId id)
{
    m_entityId = id;
    m_entityFirst = m_primitives.size();
    m_entityBounds = QRectF();
    m_entityEndless = false;
}

void DisplayList::add(Primitive primitive)
{
    // A primitive whose box is not finite is dropped altogether, so that it can spoil neither the
    // extents nor the tests against boxes.
    if (!unionable(primitive.bounds))
        return;
    // The box of a line without end is just its base point, so it is left out of the entity's box,
    // and the flag makes later tests ignore that box.
    if (primitive.isEndless())
        m_entityEndless = true;
    else
        m_entityBounds = united(m_entityBounds, primitive.bounds);
    m_primitives.push_back(std::move(primitive));
}

void DisplayList::endEntity(const QRectF& measured)
{
    // An entity that added nothing gets no record, and its measured box does not count for the
    // extents either.
    if (m_primitives.size() == m_entityFirst)
        return;
    if (unionable(measured))
        m_entityBounds = united(m_entityBounds, measured);
    m_entities.push_back({m_entityId, m_entityBounds, m_entityFirst, m_primitives.size(), m_entityEndless});
    m_extents = united(m_extents, m_entityBounds);
}

// Numbers the chain that results from adding a layer to an existing one. The same pair gives the
// same number again, so primitives share a chain and its visibility is tested once. The chain
// passed in must be a number the list already knows, as at() throws otherwise.
std::uint32_t DisplayList::layerChain(std::uint32_t chain, ObjectId layer)
{
    // The next free number is offered to the map; if the pair is already there, the offer is
    // ignored and the old number is returned.
    const auto [found, added] = m_chainIndex.emplace(std::make_pair(chain, layer),
                                                     static_cast<std::uint32_t>(m_chains.size()));
    if (added) {
        std::vector<ObjectId> longer = m_chains.at(chain);
        longer.push_back(layer);
        m_chains.push_back(std::move(longer));
    }
    return found->second;
}

// Equal patterns share a number. An empty pattern gives -1, which painting takes as continuous.
std::int32_t DisplayList::dashPattern(const std::vector<double>& pattern)
{
    if (pattern.empty())
        return -1;
    const auto [found, added] = m_patternIndex.emplace(pattern, static_cast<std::int32_t>(m_patterns.size()));
    if (added)
        m_patterns.push_back(pattern);
    return found->second;
}

// Each call adds an entry, even for the same picture, since the placement differs. QImage shares
// its pixels between copies, so this costs little memory.
std::int32_t DisplayList::placedImage(const QImage& image, const QTransform& placement)
{
    m_images.push_back({image, placement});
    return static_cast<std::int32_t>(m_images.size() - 1);
}

// Asks the caller's test once per chain and not per primitive. The result is indexed by a
// primitive's layers number. Without a test nothing is hidden.
std::vector<bool> DisplayList::hiddenChains(const HiddenLayers& hiddenLayers) const
{
    std::vector<bool> hidden(m_chains.size(), false);
    if (!hiddenLayers)
        return hidden;
    for (std::size_t chain = 0; chain < m_chains.size(); ++chain)
        hidden[chain] = hiddenLayers(m_chains[chain]);
    return hidden;
}

QRectF DisplayList::extents(const HiddenLayers& hiddenLayers) const
{
    const std::vector<bool> hidden = hiddenChains(hiddenLayers);
    // With nothing hidden, the union kept while building is the answer.
    if (std::none_of(hidden.begin(), hidden.end(), [](bool hides) { return hides; }))
        return m_extents;
    QRectF shown;
    for (const Entity& entity : m_entities) {
        const auto first = m_primitives.begin() + entity.first;
        const auto end = m_primitives.begin() + entity.end;
        // A fully shown entity counts with its whole box, which includes the measured one. That
        // box can't be used once a part is hidden, as it may reach to where the hidden part lies.
        if (std::none_of(first, end, [&](const Primitive& primitive) { return hidden[primitive.layers]; })) {
            shown = united(shown, entity.bounds);
            continue;
        }
        // Partly hidden: the bounds of its shown primitives alone.
        for (auto primitive = first; primitive != end; ++primitive) {
            if (!hidden[primitive->layers] && !primitive->isEndless())
                shown = united(shown, primitive->bounds);
        }
    }
    return shown;
}

void DisplayList::paint(QPainter& painter, const ViewTransform& view, const PaintStyle& style,
                        const HiddenLayers& hiddenLayers) const
{
    const std::vector<bool> hidden = hiddenChains(hiddenLayers);
    // Wide pens reach past their curve's box by half their width.
    const double reach = style.penWidth(Primitive::kHeaviestLineWeight) / view.scale();
    // The pen width is in pixels, so dividing by the scale turns it into world units: 8 pixels at
    // 4 pixels per unit widen the box by 2 units on each side. Curves just outside the view whose
    // pens reach into it are then still painted.
    const QRectF visible = view.visibleWorld().adjusted(-reach, -reach, reach, reach);
    painter.save();
    // Combines with the transform the painter already has, so a caller's own offset or scale stays
    // in force.
    painter.setWorldTransform(view.matrix(), true);
    for (const Entity& entity : m_entities) {
        if (!entity.endless && !overlaps(entity.bounds, visible))
            continue;
        for (std::size_t index = entity.first; index < entity.end; ++index) {
            const Primitive& primitive = m_primitives[index];
            if (hidden[primitive.layers])
                continue;
            if (!primitive.isEndless()) {
                if (overlaps(primitive.bounds, visible))
                    paintOne(painter, primitive, view, style);
            } else if (const auto part = endlessPart(primitive, visible)) {
                // The visible part is painted as an ordinary stroke on a copy, which leaves the
                // stored primitive endless for the next view. The length has to be set as well,
                // because the limit on pattern repeats depends on it.
                Primitive shown = primitive;
                shown.kind = Primitive::Kind::Stroke;
                shown.path = pathOf(*part);
                shown.length = part->length();
                paintOne(painter, shown, view, style);
            }
        }
    }
    painter.restore();
}

void DisplayList::paintHighlight(QPainter& painter, const ViewTransform& view, const std::unordered_set<ObjectId>& ids,
                                 const QColor& color) const
{
    if (ids.empty())
        return;
    QPen pen(color, 2.0, Qt::DashLine);
    // A cosmetic pen keeps its 2 pixels at any zoom, although the painter draws in world units.
    pen.setCosmetic(true);
    painter.save();
    painter.setWorldTransform(view.matrix(), true);
    painter.setPen(pen);
    // Without a brush, fills and images appear as their outlines, so the highlight does not cover
    // what they show.
    painter.setBrush(Qt::NoBrush);
    for (const Entity& entity : m_entities) {
        if (ids.count(entity.id) == 0)
            continue;
        for (std::size_t index = entity.first; index < entity.end; ++index) {
            const Primitive& primitive = m_primitives[index];
            if (primitive.kind == Primitive::Kind::Dot) {
                painter.drawPoint(primitive.bounds.topLeft());
            } else if (!primitive.isEndless()) {
                painter.drawPath(primitive.path);
            } else if (const auto part = endlessPart(primitive, view.visibleWorld())) {
                painter.drawLine(*part);
            }
        }
    }
    painter.restore();
}

std::vector<ObjectId> DisplayList::entitiesIn(const QRectF& world, Reach reach,
                                              const HiddenLayers& hiddenLayers) const
{
    const std::vector<bool> hidden = hiddenChains(hiddenLayers);
    // A box dragged to the left or upwards has a negative width or height, which the tests below
    // could not handle.
    const QRectF box = world.normalized();
    std::vector<ObjectId> caught;
    for (const Entity& entity : m_entities) {
        // Entities without an id can't be named in the result, so they are passed over. An endless
        // one skips the box test, as its box does not tell where it runs.
        if (entity.id.isNull() || (!entity.endless && !overlaps(entity.bounds, box)))
            continue;
        const bool shown = std::any_of(m_primitives.begin() + entity.first, m_primitives.begin() + entity.end,
                                       [&](const Primitive& primitive) { return !hidden[primitive.layers]; });
        if (!shown)
            continue;
        // For Inside, the whole entity box has to lie in the given one, including any hidden part,
        // and a line without end can't qualify. Otherwise the shapes themselves are tested, as a
        // large box may overlap where no line runs.
        if (reach == Reach::Inside ? !entity.endless && holds(box, entity.bounds) : touches(entity, box, hidden))
            caught.push_back(entity.id);
    }
    return caught;
}

bool DisplayList::touches(const Entity& entity, const QRectF& world, const std::vector<bool>& hidden) const
{
    for (std::size_t index = entity.first; index < entity.end; ++index) {
        const Primitive& primitive = m_primitives[index];
        // The box test is cheap and spares most primitives the walk along their path.
        if (hidden[primitive.layers] || (!primitive.isEndless() && !overlaps(primitive.bounds, world)))
            continue;
        switch (primitive.kind) {
        case Primitive::Kind::Ray:
        case Primitive::Kind::ConstructionLine:
            if (endlessPart(primitive, world))
                return true;
            break;
        case Primitive::Kind::Stroke:
            if (strokeMeets(primitive.path, world))
                return true;
            break;
        case Primitive::Kind::Fill:
            // A box that lies wholly within the filled area meets no edge, so the area is tested
            // first. The outline test also catches fills whose outline encloses no area.
            if (primitive.path.intersects(world) || strokeMeets(primitive.path, world))
                return true;
            break;
        // The overlap of boxes found above is enough here. For a turned image that box is larger
        // than the picture itself.
        case Primitive::Kind::Dot:
        case Primitive::Kind::Image:
            return true;
        }
    }
    return false;
}

// Expects a painter already set to world coordinates and a primitive that is not endless. The
// style turns the stored colour and weight into those of the output.
void DisplayList::paintOne(QPainter& painter, const Primitive& primitive, const ViewTransform& view,
                           const PaintStyle& style) const
{
    if (primitive.kind == Primitive::Kind::Image) {
        paintImage(painter, m_images[static_cast<std::size_t>(primitive.image)], style);
        return;
    }
    const QColor color = QColor::fromRgb(style.color(primitive.color));
    if (primitive.kind == Primitive::Kind::Fill) {
        // Fills are mostly glyphs: without antialiasing small text loses
        // whole strokes (a Chinese character turns into another).
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(primitive.path, color);
        painter.restore();
        return;
    }
    const double width = style.penWidth(primitive.color, primitive.lineWeight);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The width is given in pixels, so the pen must not be scaled by the view's transform. Its
    // dash lengths are measured on the device for the same reason.
    pen.setCosmetic(true);
    if (primitive.kind == Primitive::Kind::Dot) {
        painter.setPen(pen);
        painter.drawPoint(primitive.bounds.topLeft());
        return;
    }
    if (primitive.pattern >= 0) {
        // Dashes are used if they can be told apart and are not too many. A pattern {0.5, -0.25}
        // at 40 pixels per unit is 30 pixels long, so a line of 3000 units takes 4000 repeats and
        // is dashed. At 2 pixels per unit the pattern has 1.5 pixels and the line is drawn
        // continuous.
        const std::vector<double>& pattern = m_patterns[static_cast<std::size_t>(primitive.pattern)];
        const double pixelsPerUnit = view.scale() * primitive.patternScale;
        double patternPixels = 0.0;
        for (double element : pattern)
            patternPixels += std::fabs(element) * pixelsPerUnit;
        // A pattern of dots alone adds up to 0 and makes this infinite or NaN. The test of the
        // pattern's length then fails, so the line is drawn continuous.
        const double repeats = primitive.length * view.scale() / patternPixels;
        if (patternPixels >= kShortestPatternPixels && repeats <= kMostPatternRepeats) {
            const PenDashes dashes = penDashes(pattern, pixelsPerUnit, width);
            // Round caps would lengthen each dash by half the pen's width at both ends and could
            // close the gaps.
            pen.setCapStyle(Qt::FlatCap);
            pen.setDashPattern(dashes.lengths);
            pen.setDashOffset(dashes.offset);
        }
    }
    painter.strokePath(primitive.path, pen);
}

void DisplayList::paintImage(QPainter& painter, const PlacedImage& placed, const PaintStyle& style) const
{
    painter.save();
    // The placement is applied before the view: from pixels to the world, then to the device. The
    // image can thus be drawn at its own origin and size.
    painter.setWorldTransform(placed.placement, true);
    // Under the other colour policies pictures are turned to grey here, since style.color is not
    // applied to their pixels. The stored image keeps its colours.
    if (style.policy() == ColorPolicy::AsIs)
        painter.drawImage(QPointF(0, 0), placed.image);
    else
        painter.drawImage(QPointF(0, 0), placed.image.convertToFormat(QImage::Format_Grayscale8));
    painter.restore();
}

} // namespace kelto::drawkit
