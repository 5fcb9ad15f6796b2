#include "platform/drawkit/EntityExtents.h"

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
constexpr int kEllipseSteps = 72;

// Object coordinates to world coordinates by the arbitrary axis rule of
// the DXF format.
Point3 toWorld(const Point3& p, const Point3& normal)
{
    return GeometryWalker::objectAxes(normal).map(p);
}

Point3 normalOf(const DbObject& entity)
{
    return entity.point(210).value_or(Point3{0, 0, 1});
}

// An arc in object coordinates, start and end in degrees counter-clockwise.
void addArc(Extents& box, const Point3& center, double radius, double start, double end, const Point3& normal)
{
    while (end < start)
        end += 360.0;
    const auto at = [&](double degrees) {
        return toWorld({center.x + radius * std::cos(degrees * kDegree), center.y + radius * std::sin(degrees * kDegree),
                        center.z},
                       normal);
    };
    box.add(at(start));
    box.add(at(end));
    for (double quadrant = std::ceil(start / 90.0) * 90.0; quadrant < end; quadrant += 90.0)
        box.add(at(quadrant));
}

void addBulge(Extents& box, const Point3& from, const Point3& to, double bulge, const Point3& normal)
{
    const Point3 chord = to - from;
    const double length = std::hypot(chord.x, chord.y);
    if (std::fabs(bulge) < 1e-12 || length == 0.0)
        return;
    const double theta = 4.0 * std::atan(bulge);
    const double radius = length / (2.0 * std::sin(theta / 2.0));
    const Point3 left{-chord.y / length, chord.x / length, 0};
    const Point3 center = (from + to) * 0.5 + left * (radius * std::cos(theta / 2.0));
    const double startAngle = std::atan2(from.y - center.y, from.x - center.x) / kDegree;
    const double sweep = theta / kDegree;
    addArc(box, center, std::fabs(radius), sweep > 0 ? startAngle : startAngle + sweep,
           sweep > 0 ? startAngle + sweep : startAngle, normal);
}

// The four corners of a box given in an entity's own plane, turned and moved.
void addRectangle(Extents& box, const Point3& origin, double rotation, double x0, double y0, double width,
                  double height, const Point3& normal)
{
    const double c = std::cos(rotation * kDegree);
    const double s = std::sin(rotation * kDegree);
    for (const auto& [x, y] : std::array<std::pair<double, double>, 4>{
             {{x0, y0}, {x0 + width, y0}, {x0, y0 + height}, {x0 + width, y0 + height}}})
        box.add(toWorld({origin.x + x * c - y * s, origin.y + x * s + y * c, origin.z}, normal));
}

} // namespace

EntityExtents::EntityExtents(const Database& database, TextMetrics* metrics)
    : m_database(database), m_metrics(metrics), m_walker(std::make_unique<GeometryWalker>(database))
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
        {"LINE", &EntityExtents::allPoints},       {"POINT", &EntityExtents::allPoints},
        {"SOLID", &EntityExtents::corners},         {"TRACE", &EntityExtents::corners},
        {"3DFACE", &EntityExtents::allPoints},      {"LEADER", &EntityExtents::allPoints},
        {"SPLINE", &EntityExtents::allPoints},      {"CIRCLE", &EntityExtents::circle},
        {"ARC", &EntityExtents::circle},            {"ELLIPSE", &EntityExtents::ellipse},
        {"LWPOLYLINE", &EntityExtents::lightPolyline}, {"POLYLINE", &EntityExtents::polyline},
        {"TEXT", &EntityExtents::text},             {"ATTRIB", &EntityExtents::text},
        {"ATTDEF", &EntityExtents::text},           {"MTEXT", &EntityExtents::multilineText},
        {"INSERT", &EntityExtents::blockReference}, {"DIMENSION", &EntityExtents::dimension},
        {"HATCH", &EntityExtents::hatch},           {"IMAGE", &EntityExtents::image},
        {"VIEWPORT", &EntityExtents::viewport},
    };
    Extents box;
    const DbObject* entity = m_database.object(id);
    if (!entity || entity->isErased() || !m_walker->isShown(*entity, depth > 0))
        return box;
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

void EntityExtents::allPoints(const DbObject& entity, Extents& box)
{
    for (int code = 10; code <= 13; ++code) {
        for (std::size_t index : entity.findAll(code)) {
            const auto& pairs = entity.pairs();
            if (index + 1 < pairs.size() && pairs[index + 1].code == code + 10) {
                const double z = index + 2 < pairs.size() && pairs[index + 2].code == code + 20
                                     ? std::atof(pairs[index + 2].value.c_str()) : 0.0;
                box.add({std::atof(pairs[index].value.c_str()), std::atof(pairs[index + 1].value.c_str()), z});
            }
        }
    }
}

void EntityExtents::corners(const DbObject& entity, Extents& box)
{
    Extents local;
    allPoints(entity, local);
    const Point3 normal = normalOf(entity);
    for (const Point3& p : {local.minimum(), local.maximum(), Point3{local.minimum().x, local.maximum().y, 0},
                            Point3{local.maximum().x, local.minimum().y, 0}}) {
        if (!local.isEmpty())
            box.add(toWorld(p, normal));
    }
}

// Hatch boundaries: the vertices and edge ends of every boundary path.
void EntityExtents::hatch(const DbObject& entity, Extents& box)
{
    const auto& pairs = entity.pairs();
    const std::size_t end = entity.extendedDataStart();
    const Point3 normal = normalOf(entity);
    bool inPaths = false;
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (pairs[i].code == 91)
            inPaths = true;
        if (pairs[i].code == 98)
            break;
        if (inPaths && (pairs[i].code == 10 || pairs[i].code == 11) && pairs[i + 1].code == pairs[i].code + 10)
            box.add(toWorld({std::atof(pairs[i].value.c_str()), std::atof(pairs[i + 1].value.c_str()), 0}, normal));
    }
}

void EntityExtents::circle(const DbObject& entity, Extents& box)
{
    const Point3 center = entity.point(10).value_or(Point3{});
    const double radius = entity.real(40).value_or(0.0);
    const bool full = entity.isType("CIRCLE");
    addArc(box, center, radius, full ? 0.0 : entity.real(50).value_or(0.0), full ? 360.0 : entity.real(51).value_or(360.0),
           normalOf(entity));
}

void EntityExtents::ellipse(const DbObject& entity, Extents& box)
{
    const Point3 center = entity.point(10).value_or(Point3{});
    const Point3 major = entity.point(11).value_or(Point3{1, 0, 0});
    const Point3 minor = cross(GeometryWalker::objectAxes(normalOf(entity)).zAxis, major) * entity.real(40).value_or(1.0);
    const double start = entity.real(41).value_or(0.0);
    double end = entity.real(42).value_or(2.0 * kPi);
    while (end <= start)
        end += 2.0 * kPi;
    for (int step = 0; step <= kEllipseSteps; ++step) {
        const double t = start + (end - start) * step / kEllipseSteps;
        box.add(center + major * std::cos(t) + minor * std::sin(t));
    }
}

void EntityExtents::lightPolyline(const DbObject& entity, Extents& box)
{
    const Point3 normal = normalOf(entity);
    const double elevation = entity.real(38).value_or(0.0);
    std::vector<std::pair<Point3, double>> vertices;  // point and bulge
    const auto& pairs = entity.pairs();
    for (std::size_t index : entity.findAll(10, "AcDbPolyline")) {
        if (index + 1 >= pairs.size())
            continue;
        double bulge = 0.0;
        for (std::size_t k = index + 2; k < pairs.size() && pairs[k].code != 10 && pairs[k].code != 100; ++k) {
            if (pairs[k].code == 42)
                bulge = std::atof(pairs[k].value.c_str());
        }
        vertices.push_back({{std::atof(pairs[index].value.c_str()), std::atof(pairs[index + 1].value.c_str()), elevation},
                            bulge});
    }
    const bool closed = (entity.integer(70, "AcDbPolyline").value_or(0) & 1) != 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        box.add(toWorld(vertices[i].first, normal));
        const bool last = i + 1 == vertices.size();
        if (!last || closed)
            addBulge(box, vertices[i].first, vertices[last ? 0 : i + 1].first, vertices[i].second, normal);
    }
}

void EntityExtents::polyline(const DbObject& entity, Extents& box)
{
    const Point3 normal = normalOf(entity);
    for (ObjectId vertex : entity.children()) {
        const DbObject* point = m_database.object(vertex);
        if (point && point->isType("VERTEX"))
            box.add(toWorld(point->point(10).value_or(Point3{}), normal));
    }
}

double EntityExtents::measuredWidth(const DbObject& entity, std::string_view raw, double height, double widthFactor)
{
    const std::string text = m_database.decodeText(raw);
    if (m_metrics) {
        const std::string style = m_database.decodeText(entity.value(7));
        return m_metrics->textWidth(m_database, style.empty() ? "Standard" : style, text, height, widthFactor);
    }
    std::size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    return static_cast<double>(characters) * height * kEstimatedCharacterShare * widthFactor;
}

void EntityExtents::text(const DbObject& entity, Extents& box)
{
    const double height = entity.real(40, "AcDbText").value_or(0.0);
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
    const int depth = m_depth;
    const ObjectId record = m_walker->shownBlock(entity);
    const Extents inside = contents(record, depth + 1);
    if (!inside.isEmpty()) {
        const Point3& lo = inside.minimum();
        const Point3& hi = inside.maximum();
        m_walker->forEachCopy(entity, record, [&](const Placement& copy) {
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
    box.add(contents(m_walker->shownBlock(entity), m_depth + 1));
}

void EntityExtents::image(const DbObject& entity, Extents& box)
{
    const Point3 origin = entity.point(10).value_or(Point3{});
    const Point3 u = entity.point(11).value_or(Point3{1, 0, 0});
    const Point3 v = entity.point(12).value_or(Point3{0, 1, 0});
    const Point3 size = entity.point(13).value_or(Point3{1, 1, 0});
    for (const Point3& corner : {origin, origin + u * size.x, origin + v * size.y, origin + u * size.x + v * size.y})
        box.add(corner);
}

void EntityExtents::viewport(const DbObject& entity, Extents& box)
{
    const Point3 center = entity.point(10).value_or(Point3{});
    const double halfWidth = entity.real(40).value_or(0.0) / 2;
    const double halfHeight = entity.real(41).value_or(0.0) / 2;
    box.add({center.x - halfWidth, center.y - halfHeight, center.z});
    box.add({center.x + halfWidth, center.y + halfHeight, center.z});
}

} // namespace kelto::drawkit
