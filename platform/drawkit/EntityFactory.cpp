/*
 * Builds entities as ordered lists of DXF group pairs, without touching a drawing. The builders
 * start from begin(), directly or through a shared helper, which writes the type, the common
 * properties and the first subclass marker; then they append their own groups. Order carries
 * meaning: a group code is read by the marker before it, and a count stands before the items it
 * counts. Values are written as given, so ranges and the existence of named layers, styles and
 * blocks are the caller's concern.
 */
#include "platform/drawkit/EntityFactory.h"

#include "platform/drawkit/ValueText.h"

namespace kelto::drawkit::EntityFactory {

namespace {

std::string real(double value)
{
    return ValueText::fromReal(value);
}

Pairs begin(std::string_view type, const Look& look, std::string_view subclass)
{
    Pairs pairs = {GroupPair(0, std::string(type)), GroupPair(100, "AcDbEntity"), GroupPair(8, look.layer)};
    if (!look.lineType.empty())
        pairs.emplace_back(6, look.lineType);
    // A property at its default is left out, so a plain look writes only the layer. True colour 0
    // is a colour and is written; only negative values mean none.
    if (look.color != 256)
        pairs.emplace_back(62, ValueText::fromInteger(look.color));
    if (look.trueColor >= 0)
        pairs.emplace_back(420, ValueText::fromInteger(look.trueColor));
    if (look.lineWeight != -1)
        pairs.emplace_back(370, ValueText::fromInteger(look.lineWeight));
    if (look.lineTypeScale != 1.0)
        pairs.emplace_back(48, real(look.lineTypeScale));
    if (!look.visible)
        pairs.emplace_back(60, "1");
    pairs.emplace_back(100, std::string(subclass));
    return pairs;
}

void addPoint(Pairs& pairs, int code, const Point3& p)
{
    // The codes of x, y and z lie ten apart: 11 gives 11, 21 and 31, and 210 gives 210, 220 and
    // 230.
    pairs.emplace_back(code, real(p.x));
    pairs.emplace_back(code + 10, real(p.y));
    pairs.emplace_back(code + 20, real(p.z));
}

// The text part shared by TEXT, ATTRIB and ATTDEF.
Pairs textEntity(std::string_view type, const Look& look, std::string_view text, const Point3& position,
                 double height, double widthFactor, double rotationDegrees, std::string_view style)
{
    // The result ends inside the first AcDbText part, so a caller can still add alignment groups
    // before writing the next marker.
    Pairs pairs = begin(type, look, "AcDbText");
    addPoint(pairs, 10, position);
    pairs.emplace_back(40, real(height));
    pairs.emplace_back(1, std::string(text));
    if (rotationDegrees != 0.0)
        pairs.emplace_back(50, real(rotationDegrees));
    if (widthFactor != 1.0)
        pairs.emplace_back(41, real(widthFactor));
    pairs.emplace_back(7, std::string(style));
    return pairs;
}

void addPoint2(Pairs& pairs, int code, double x, double y)
{
    pairs.emplace_back(code, real(x));
    pairs.emplace_back(code + 10, real(y));
}

std::string integer(long long value)
{
    return ValueText::fromInteger(value);
}

void addHatchEdges(Pairs& pairs, const HatchPath& path)
{
    // Group 92 tells readers how to take the groups that follow: its polyline bit, 2, is off here
    // and on in addHatchPolyline(), where 1 + 2 = 3. Edges have no end mark, so the count in 93
    // must match what the loop writes.
    pairs.emplace_back(92, "1");
    pairs.emplace_back(93, integer(static_cast<long long>(path.edges.size())));
    for (const HatchEdge& edge : path.edges) {
        pairs.emplace_back(72, edge.isArc ? "2" : "1");
        if (edge.isArc) {
            addPoint2(pairs, 10, edge.center.x, edge.center.y);
            pairs.emplace_back(40, real(edge.radius));
            pairs.emplace_back(50, real(edge.startDegrees));
            pairs.emplace_back(51, real(edge.endDegrees));
            pairs.emplace_back(73, edge.counterClockwise ? "1" : "0");
        } else {
            addPoint2(pairs, 10, edge.start.x, edge.start.y);
            addPoint2(pairs, 11, edge.end.x, edge.end.y);
        }
    }
}

void addHatchPolyline(Pairs& pairs, const HatchPath& path)
{
    // Group 72 comes before the vertices and says whether they have bulges, so all are looked at
    // first. One bulged corner makes every corner carry group 42, zeros included: bulges 0, 1, 0
    // write three of them.
    bool bulged = false;
    for (const BulgeVertex& corner : path.vertices)
        bulged = bulged || corner.bulge != 0.0;
    pairs.emplace_back(92, "3");
    pairs.emplace_back(72, bulged ? "1" : "0");
    pairs.emplace_back(73, path.closed ? "1" : "0");
    pairs.emplace_back(93, integer(static_cast<long long>(path.vertices.size())));
    for (const BulgeVertex& corner : path.vertices) {
        addPoint2(pairs, 10, corner.x, corner.y);
        if (bulged)
            pairs.emplace_back(42, real(corner.bulge));
    }
}

void addPatternLines(Pairs& pairs, const HatchPattern& pattern)
{
    pairs.emplace_back(52, real(pattern.angleDegrees));
    pairs.emplace_back(41, real(pattern.scale));
    pairs.emplace_back(77, "0");
    pairs.emplace_back(78, integer(static_cast<long long>(pattern.lines.size())));
    for (const HatchPatternLine& line : pattern.lines) {
        pairs.emplace_back(53, real(line.angleDegrees));
        pairs.emplace_back(43, real(line.base.x));
        pairs.emplace_back(44, real(line.base.y));
        pairs.emplace_back(45, real(line.offset.x));
        pairs.emplace_back(46, real(line.offset.y));
        // The dash count tells a reader where the next pattern line begins: dashes 0.5 and -0.25
        // give 79 = 2 and two groups 49, an unbroken line gives 79 = 0 and none.
        pairs.emplace_back(79, integer(static_cast<long long>(line.dashes.size())));
        for (double dash : line.dashes)
            pairs.emplace_back(49, real(dash));
    }
}

} // namespace

Pairs line(const Look& look, const Point3& start, const Point3& end)
{
    Pairs pairs = begin("LINE", look, "AcDbLine");
    addPoint(pairs, 10, start);
    addPoint(pairs, 11, end);
    return pairs;
}

Pairs circle(const Look& look, const Point3& center, double radius)
{
    Pairs pairs = begin("CIRCLE", look, "AcDbCircle");
    addPoint(pairs, 10, center);
    pairs.emplace_back(40, real(radius));
    return pairs;
}

Pairs arc(const Look& look, const Point3& center, double radius, double startDegrees, double endDegrees)
{
    // An arc is written as a circle with a second part: the circle's pairs are kept, the type is
    // renamed and the angles follow under their own marker. This works only while begin() puts
    // group 0 first.
    Pairs pairs = circle(look, center, radius);
    pairs.front().value = "ARC";
    pairs.emplace_back(100, "AcDbArc");
    pairs.emplace_back(50, real(startDegrees));
    pairs.emplace_back(51, real(endDegrees));
    return pairs;
}

Pairs point(const Look& look, const Point3& position)
{
    Pairs pairs = begin("POINT", look, "AcDbPoint");
    addPoint(pairs, 10, position);
    return pairs;
}

Pairs polyline(const Look& look, const std::vector<Point3>& vertices, bool closed)
{
    Pairs pairs = begin("LWPOLYLINE", look, "AcDbPolyline");
    pairs.emplace_back(90, ValueText::fromInteger(static_cast<long long>(vertices.size())));
    pairs.emplace_back(70, closed ? "1" : "0");
    pairs.emplace_back(43, "0.0");
    // Only x and y are written; z is dropped. bulgePolyline() takes an elevation for the whole
    // polyline instead.
    for (const Point3& vertex : vertices) {
        pairs.emplace_back(10, real(vertex.x));
        pairs.emplace_back(20, real(vertex.y));
    }
    return pairs;
}

Pairs text(const Look& look, std::string_view text, const Point3& position, double height, std::string_view style)
{
    Pairs pairs = textEntity("TEXT", look, text, position, height, 1.0, 0.0, style);
    // A TEXT carries this marker twice. The second part is for the vertical alignment, so it stays
    // empty here and is filled by placedText().
    pairs.emplace_back(100, "AcDbText");
    return pairs;
}

Pairs placedText(const Look& look, std::string_view text, const Point3& position, double height, std::string_view style,
                 const TextPlacement& placement)
{
    Pairs pairs = textEntity("TEXT", look, text, position, height, placement.widthFactor, placement.rotationDegrees,
                             style);
    if (placement.horizontal != 0) {
        pairs.emplace_back(72, integer(placement.horizontal));
    }
    // Either alignment needs the second point, so it is written even when only the vertical one is
    // set; with both at 0 the position alone places the text.
    if (placement.horizontal != 0 || placement.vertical != 0)
        addPoint(pairs, 11, placement.alignment);
    pairs.emplace_back(100, "AcDbText");
    if (placement.vertical != 0)
        pairs.emplace_back(73, integer(placement.vertical));
    return pairs;
}

Pairs ellipse(const Look& look, const Point3& center, const Point3& majorAxis, double ratio, double startParameter,
              double endParameter)
{
    // The major axis is a vector from the centre, not a point, and the parameters are in radians,
    // unlike the degrees of arc(): a whole ellipse runs from 0 to about 6.283.
    Pairs pairs = begin("ELLIPSE", look, "AcDbEllipse");
    addPoint(pairs, 10, center);
    addPoint(pairs, 11, majorAxis);
    pairs.emplace_back(40, real(ratio));
    pairs.emplace_back(41, real(startParameter));
    pairs.emplace_back(42, real(endParameter));
    return pairs;
}

Pairs solid(const Look& look, const std::vector<Point3>& corners)
{
    Pairs pairs = begin("SOLID", look, "AcDbTrace");
    // Four corners are always written, under codes 10 to 13. Given three, the last is repeated,
    // which makes a triangle; those past the fourth are ignored. At least one is required, as
    // back() is undefined on an empty vector.
    for (std::size_t i = 0; i < 4; ++i)
        addPoint(pairs, 10 + static_cast<int>(i), i < corners.size() ? corners[i] : corners.back());
    return pairs;
}

Pairs bulgePolyline(const Look& look, const std::vector<BulgeVertex>& vertices, bool closed, double width,
                    double elevation)
{
    Pairs pairs = begin("LWPOLYLINE", look, "AcDbPolyline");
    pairs.emplace_back(90, integer(static_cast<long long>(vertices.size())));
    pairs.emplace_back(70, closed ? "1" : "0");
    pairs.emplace_back(43, real(width));
    if (elevation != 0.0)
        pairs.emplace_back(38, real(elevation));
    // Group 42 belongs to the vertex before it and may be missing, so straight segments omit it,
    // while a hatch path writes it for all corners or none. A bulge of 1 makes a half circle to
    // the next vertex.
    for (const BulgeVertex& corner : vertices) {
        addPoint2(pairs, 10, corner.x, corner.y);
        if (corner.bulge != 0.0)
            pairs.emplace_back(42, real(corner.bulge));
    }
    return pairs;
}

// Gives the head only; the vertices are entities of their own, made by vertex() and announced by
// group 66. Pass the same threeD to both, so that markers and flags agree. The flags add up: a
// closed 3D polyline has 1 | 8 = 9.
Pairs polylineHead(const Look& look, bool threeD, bool closed)
{
    Pairs pairs = begin("POLYLINE", look, threeD ? "AcDb3dPolyline" : "AcDb2dPolyline");
    pairs.emplace_back(66, "1");
    addPoint(pairs, 10, Point3{});
    pairs.emplace_back(70, integer((closed ? 1 : 0) | (threeD ? 8 : 0)));
    return pairs;
}

Pairs vertex(const Look& look, const Point3& position, bool threeD)
{
    Pairs pairs = begin("VERTEX", look, "AcDbVertex");
    pairs.emplace_back(100, threeD ? "AcDb3dPolylineVertex" : "AcDb2dVertex");
    addPoint(pairs, 10, position);
    pairs.emplace_back(70, threeD ? "32" : "0");
    return pairs;
}

Pairs hatch(const Look& look, std::string_view pattern, bool solidFill, const std::vector<HatchPath>& paths,
            const HatchPattern& lines)
{
    Pairs pairs = begin("HATCH", look, "AcDbHatch");
    addPoint(pairs, 10, Point3{});
    addPoint(pairs, 210, Point3{0, 0, 1});
    pairs.emplace_back(2, std::string(pattern));
    pairs.emplace_back(70, solidFill ? "1" : "0");
    pairs.emplace_back(71, "0");
    pairs.emplace_back(91, integer(static_cast<long long>(paths.size())));
    for (const HatchPath& path : paths) {
        if (path.isPolyline)
            addHatchPolyline(pairs, path);
        else
            addHatchEdges(pairs, path);
        // Closes each path, of either form, with a count of zero source objects: the boundary is
        // given by its geometry alone.
        pairs.emplace_back(97, "0");
    }
    pairs.emplace_back(75, "0");
    pairs.emplace_back(76, "1");
    if (!solidFill)
        addPatternLines(pairs, lines);
    pairs.emplace_back(98, "0");
    return pairs;
}

Pairs dimension(const Look& look, const DimensionData& data)
{
    Pairs pairs = begin("DIMENSION", look, "AcDbDimension");
    pairs.emplace_back(2, data.blockName);
    addPoint(pairs, 10, data.definition);
    addPoint(pairs, 11, data.textPosition);
    pairs.emplace_back(70, integer(data.kind));
    pairs.emplace_back(1, data.text);
    pairs.emplace_back(3, data.style);
    // The low three bits of `kind` are the shape; higher bits are flags and stay in group 70. So
    // 32 & 7 = 0 is a rotated dimension and 33 & 7 = 1 an aligned one.
    const int shape = data.kind & 7;
    if (shape == 0 || shape == 1) {
        pairs.emplace_back(100, "AcDbAlignedDimension");
        addPoint(pairs, 13, data.first);
        addPoint(pairs, 14, data.second);
        if (shape == 0) {
            pairs.emplace_back(50, real(data.rotationDegrees));
            pairs.emplace_back(100, "AcDbRotatedDimension");
        }
    }
    return pairs;
}

Pairs viewport(const Look& look, const ViewportData& data)
{
    Pairs pairs = begin("VIEWPORT", look, "AcDbViewport");
    addPoint(pairs, 10, data.center);
    pairs.emplace_back(40, real(data.width));
    pairs.emplace_back(41, real(data.height));
    pairs.emplace_back(68, "1");
    pairs.emplace_back(69, integer(data.number));
    addPoint2(pairs, 12, data.viewCenter.x, data.viewCenter.y);
    addPoint(pairs, 16, Point3{0, 0, 1});
    // The scale follows from the height in group 41 and this one: a viewport 200 high with a view
    // height of 400 shows the model at half size.
    pairs.emplace_back(45, real(data.viewHeight));
    pairs.emplace_back(90, "32864");
    return pairs;
}

Pairs multilineText(const Look& look, std::string_view text, const Point3& position, double height, double width,
                    std::string_view style)
{
    Pairs pairs = begin("MTEXT", look, "AcDbMText");
    addPoint(pairs, 10, position);
    pairs.emplace_back(40, real(height));
    pairs.emplace_back(41, real(width));
    // Attachment 1 is the top left corner, so `position` is that corner and the lines run down
    // from it.
    pairs.emplace_back(71, "1");
    pairs.emplace_back(1, std::string(text));
    pairs.emplace_back(7, std::string(style));
    return pairs;
}

Pairs blockReference(const Look& look, std::string_view blockName, const Point3& position, const Point3& scale,
                     double rotationDegrees)
{
    Pairs pairs = begin("INSERT", look, "AcDbBlockReference");
    pairs.emplace_back(2, std::string(blockName));
    addPoint(pairs, 10, position);
    pairs.emplace_back(41, real(scale.x));
    pairs.emplace_back(42, real(scale.y));
    pairs.emplace_back(43, real(scale.z));
    pairs.emplace_back(50, real(rotationDegrees));
    return pairs;
}

Pairs attribute(const Look& look, std::string_view tag, std::string_view text, const Point3& position, double height,
                double widthFactor, double rotationDegrees, std::string_view style, int fieldLength)
{
    Pairs pairs = textEntity("ATTRIB", look, text, position, height, widthFactor, rotationDegrees, style);
    pairs.emplace_back(100, "AcDbAttribute");
    pairs.emplace_back(2, std::string(tag));
    pairs.emplace_back(70, "0");
    // Group 73 means the field length because it follows the AcDbAttribute marker; in a text part
    // it would be the vertical alignment.
    pairs.emplace_back(73, ValueText::fromInteger(fieldLength));
    return pairs;
}

Pairs attributeDefinition(const Look& look, std::string_view tag, std::string_view prompt,
                          std::string_view defaultText, const Point3& position, double height, int fieldLength)
{
    // The default text takes the place of a text's own content in group 1, while prompt and tag
    // come after the definition's marker.
    Pairs pairs = textEntity("ATTDEF", look, defaultText, position, height, 1.0, 0.0, "Standard");
    pairs.emplace_back(100, "AcDbAttributeDefinition");
    pairs.emplace_back(3, std::string(prompt));
    pairs.emplace_back(2, std::string(tag));
    pairs.emplace_back(70, "0");
    pairs.emplace_back(73, ValueText::fromInteger(fieldLength));
    return pairs;
}

} // namespace kelto::drawkit::EntityFactory
