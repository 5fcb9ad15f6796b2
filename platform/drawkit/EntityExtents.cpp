/*
 * Measures the room entities take in world coordinates. measure() drops erased and hidden
 * entities, hands curves to the curve maker and other known kinds to a method from a table; block
 * references and dimensions go on to contents(), which calls measure() for what the block holds.
 * The nesting depth is an argument between these two and reaches the table's methods through
 * m_depth, as their common signature has no place for it. Block boxes are kept for the life of the
 * object, so a changed drawing needs a new one.
 */
#include "platform/drawkit/EntityExtents.h"

#include "platform/drawkit/CurveMaker.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/GeometryWalker.h"
#include "platform/drawkit/MtextLayout.h"
#include "platform/drawkit/TextMetrics.h"
#include "platform/drawkit/TextPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace kelto::drawkit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kEstimatedCharacterShare = 0.7;

// Object coordinates to world coordinates by the arbitrary axis rule of
// the DXF format.
Point3 toWorld(const Point3& p, const Point3& normal)
{
    return GeometryWalker::objectAxes(normal).map(p);
}

// The four corners of a box given in an entity's own plane, turned and moved.
void addRectangle(Extents& box, const Point3& origin, double rotation, double x0, double y0, double width,
                  double height, const Point3& normal)
{
    const double c = std::cos(rotation * kDegree);
    const double s = std::sin(rotation * kDegree);
    // All four corners are needed, since turning can make any of them the extreme one: a 10 by 2
    // box at the origin turned by 90 degrees has the corners (0,0), (0,10), (-2,0) and (-2,10).
    for (const auto& [x, y] : std::array<std::pair<double, double>, 4>{
             {{x0, y0}, {x0 + width, y0}, {x0, y0 + height}, {x0 + width, y0 + height}}})
        box.add(toWorld({origin.x + x * c - y * s, origin.y + x * s + y * c, origin.z}, normal));
}

} // namespace

EntityExtents::EntityExtents(const Database& database, TextMetrics* metrics)
    : m_database(database)
    , m_metrics(metrics)
    , m_walker(std::make_unique<GeometryWalker>(database))
    , m_curves(std::make_unique<CurveMaker>(database))
{
}

EntityExtents::~EntityExtents() = default;

Extents EntityExtents::of(ObjectId id)
{
    return measure(id, 0);
}

Extents EntityExtents::ofBlock(ObjectId record)
{
    return contents(record, 0);
}

Extents EntityExtents::measure(ObjectId id, int depth)
{
    static const std::unordered_map<std::string_view, Measure> kMeasures = {
        {"TEXT", &EntityExtents::text},
        {"ATTRIB", &EntityExtents::text},           {"ATTDEF", &EntityExtents::text},
        {"MTEXT", &EntityExtents::multilineText},   {"INSERT", &EntityExtents::blockReference},
        {"DIMENSION", &EntityExtents::dimension},
    };
    Extents box;
    const DbObject* entity = m_database.object(id);
    if (!entity || entity->isErased() || !m_walker->isShown(*entity, depth > 0))
        return box;
    if (CurveMaker::makes(entity->type())) {
        for (const Curve& curve : m_curves->of(*entity))
            curve.addBoundsTo(box);
        return box;
    }
    const auto found = kMeasures.find(entity->type());
    if (found != kMeasures.end()) {
        m_depth = depth;
        (this->*(found->second))(*entity, box);
    }
    return box;
}

// What a block holds, `depth` levels below the block measured; remembered
// per level, since what lies below the nesting limit is left out.
Extents EntityExtents::contents(ObjectId record, int depth)
{
    // This bound also ends the recursion for a block that contains itself, directly or through
    // others.
    if (depth > GeometryWalker::kDeepestNesting)
        return {};
    const BlockLevel key{record, depth};
    const auto known = m_blocks.find(key);
    if (known != m_blocks.end())
        return known->second;
    Extents box;
    for (ObjectId entity : m_database.entities(record))
        box.add(measure(entity, depth));
    m_blocks[key] = box;
    return box;
}

double EntityExtents::measuredWidth(const DbObject& entity, std::string_view raw, double height, double widthFactor)
{
    const std::string text = m_database.decodeText(raw);
    if (m_metrics) {
        const std::string style = m_database.decodeText(entity.value(7));
        return m_metrics->textWidth(m_database, style.empty() ? "Standard" : style, text, height, widthFactor);
    }
    // Without metrics the characters are counted, leaving out UTF-8 continuation bytes (10xxxxxx):
    // "Ø12" has four bytes but three characters, and at height 2.5 and width factor 1 gives 3 *
    // 2.5 * 0.7 = 5.25.
    std::size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    return static_cast<double>(characters) * height * kEstimatedCharacterShare * widthFactor;
}

void EntityExtents::text(const DbObject& entity, Extents& box)
{
    const double height = entity.real(40, "AcDbText").value_or(0.0);
    // The width is measured first because the placement takes it as input. A missing width factor
    // counts as 1, a missing height as 0.
    const TextPlacement placement =
        TextPlacement::of(entity, measuredWidth(entity, GeometryWalker::shownText(entity, m_depth > 0), height,
                                                entity.real(41, "AcDbText").value_or(1.0)));
    addRectangle(box, placement.origin, placement.rotation, placement.shownLeft(), placement.shownBottom(),
                 placement.width, placement.height, placement.normal);
}

void EntityExtents::multilineText(const DbObject& entity, Extents& box)
{
    const double height = entity.real(40).value_or(0.0);
    const std::string style = m_database.decodeText(entity.value(7));
    MtextLayout layout(m_metrics, TextMetrics::styleFonts(m_database, style.empty() ? "Standard" : style), height);
    const MtextLayout::Result result =
        layout.lay(MtextContent::parse(MtextContent::entityText(m_database, entity)), entity.real(41).value_or(0.0),
                   entity.real(44).value_or(1.0));
    const int attachment = MtextLayout::attachmentOf(entity);
    // Both edges start at 0, so the box reaches the insertion point even when all lines lie to one
    // side of it. Lines starting at -2 and -5 with widths 4 and 10 give left -5 and right 5.
    double left = 0.0;
    double right = 0.0;
    for (const MtextLayout::Line& line : result.lines) {
        const double start = MtextLayout::lineStart(attachment, line.width);
        left = std::min(left, start);
        right = std::max(right, start + line.width);
    }
    const double top = MtextLayout::top(attachment, result.height);
    addRectangle(box, entity.point(10).value_or(Point3{}), MtextLayout::rotationOf(entity), left, top - result.height,
                 right - left, result.height, {0, 0, 1});
}

void EntityExtents::blockReference(const DbObject& entity, Extents& box)
{
    // Copied first, since measuring the block's contents can overwrite m_depth, while the
    // attributes below still need this reference's own depth.
    const int depth = m_depth;
    const ObjectId record = m_walker->shownBlock(entity);
    const Extents inside = contents(record, depth + 1);
    if (!inside.isEmpty()) {
        const Point3& lo = inside.minimum();
        const Point3& hi = inside.maximum();
        m_walker->forEachCopy(entity, record, [&](const Placement& copy) {
            // The bits of `corner` choose low or high for x, y and z: 5 is binary 101, so high x,
            // low y, high z. All eight are mapped because a turned or mirrored copy can make any
            // of them the extreme one.
            for (int corner = 0; corner < 8; ++corner)
                box.add(copy.map({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
            return true;
        });
    }
    // Attributes lie where they are, on the reference's layer when on "0".
    for (ObjectId attribute : entity.children())
        box.add(measure(attribute, depth + 1));
}

void EntityExtents::dimension(const DbObject& entity, Extents& box)
{
    // Unlike a block reference, the block's box is added without any transformation.
    box.add(contents(m_walker->shownBlock(entity), m_depth + 1));
}

} // namespace kelto::drawkit
