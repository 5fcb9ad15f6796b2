/*
 * Builds the DXF group lists of new entities as plain values, without touching a database. Every
 * builder starts from the head that begin writes (an arc by way of circle, the text kinds by way
 * of textEntity) and appends the groups of its own subclass. The order of pairs is part of the
 * result: a group 100 marker opens a section, and the codes after it take their meaning from that
 * section. Strings are copied into the pairs, so the list does not depend on the arguments once it
 * is returned.
 */
#include "platform/drawkit/db/EntityFactory.h"

#include "platform/drawkit/db/ValueText.h"

namespace kelto::drawkit::EntityFactory {

namespace {

std::string real(double value)
{
    return ValueText::fromReal(value);
}

// The type pair comes first, which arc relies on, and the subclass marker last, so that whatever a
// caller appends falls into its own section. A look with layer WALLS and colour 3 gives 0, 100, 8
// WALLS, 62 3, 100.
Pairs begin(std::string_view type, const Look& look, std::string_view subclass)
{
    Pairs pairs = {GroupPair(0, std::string(type)), GroupPair(100, "AcDbEntity"), GroupPair(8, look.layer)};
    // Line type and colour are written only when they differ from "by layer", because a DXF reader
    // takes the missing group as just that.
    if (!look.lineType.empty())
        pairs.emplace_back(6, look.lineType);
    if (look.color != 256)
        pairs.emplace_back(62, ValueText::fromInteger(look.color));
    pairs.emplace_back(100, std::string(subclass));
    return pairs;
}

// DXF keeps y and z at the x code plus 10 and plus 20: code 11 fills 11, 21 and 31.
void addPoint(Pairs& pairs, int code, const Point3& p)
{
    pairs.emplace_back(code, real(p.x));
    pairs.emplace_back(code + 10, real(p.y));
    pairs.emplace_back(code + 20, real(p.z));
}

// The text part shared by TEXT, ATTRIB and ATTDEF.
Pairs textEntity(std::string_view type, const Look& look, std::string_view text, const Point3& position,
                 double height, double widthFactor, double rotationDegrees, std::string_view style)
{
    Pairs pairs = begin(type, look, "AcDbText");
    addPoint(pairs, 10, position);
    pairs.emplace_back(40, real(height));
    pairs.emplace_back(1, std::string(text));
    // No rotation and a width factor of 1 are the DXF defaults, so ordinary text carries neither
    // group 50 nor group 41. The comparisons are exact: even a tiny rotation is written.
    if (rotationDegrees != 0.0)
        pairs.emplace_back(50, real(rotationDegrees));
    if (widthFactor != 1.0)
        pairs.emplace_back(41, real(widthFactor));
    pairs.emplace_back(7, std::string(style));
    return pairs;
}

// For vertices that have no z of their own; code 10 fills 10 and 20 only.
void addPoint2(Pairs& pairs, int code, double x, double y)
{
    pairs.emplace_back(code, real(x));
    pairs.emplace_back(code + 10, real(y));
}

std::string integer(long long value)
{
    return ValueText::fromInteger(value);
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
    // In DXF an arc is a circle's data followed by a section with its angles, so the circle is
    // built first and then renamed. The angles are written as given, in degrees, and run
    // counterclockwise: 350 to 10 is a 20 degree arc across zero.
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
    // The count precedes the vertices and must equal the number of 10/20 pairs that follow; an
    // empty list gives 0 and no pairs. The z of each vertex is dropped, since this entity is flat.
    pairs.emplace_back(90, ValueText::fromInteger(static_cast<long long>(vertices.size())));
    pairs.emplace_back(70, closed ? "1" : "0");
    pairs.emplace_back(43, "0.0");
    for (const Point3& vertex : vertices) {
        pairs.emplace_back(10, real(vertex.x));
        pairs.emplace_back(20, real(vertex.y));
    }
    return pairs;
}

Pairs text(const Look& look, std::string_view text, const Point3& position, double height, std::string_view style)
{
    // Width factor 1 and rotation 0 make textEntity leave out both optional groups.
    Pairs pairs = textEntity("TEXT", look, text, position, height, 1.0, 0.0, style);
    // TEXT carries this marker twice in DXF; the second opens the part for vertical alignment,
    // which stays empty here.
    pairs.emplace_back(100, "AcDbText");
    return pairs;
}

Pairs bulgePolyline(const Look& look, const std::vector<BulgeVertex>& vertices, bool closed, double width,
                    double elevation)
{
    Pairs pairs = begin("LWPOLYLINE", look, "AcDbPolyline");
    pairs.emplace_back(90, integer(static_cast<long long>(vertices.size())));
    pairs.emplace_back(70, closed ? "1" : "0");
    pairs.emplace_back(43, real(width));
    // The vertices are only x and y, so the height of the whole polyline goes into one group 38,
    // left out at its default of 0.
    if (elevation != 0.0)
        pairs.emplace_back(38, real(elevation));
    for (const BulgeVertex& corner : vertices) {
        addPoint2(pairs, 10, corner.x, corner.y);
        // A bulge belongs to the vertex written just before it, so it must follow its own 10/20
        // pair. It is the tangent of a quarter of the arc's angle: 1 makes a half circle, and 0
        // needs no group.
        if (corner.bulge != 0.0)
            pairs.emplace_back(42, real(corner.bulge));
    }
    return pairs;
}

Pairs multilineText(const Look& look, std::string_view text, const Point3& position, double height, double width,
                    std::string_view style)
{
    Pairs pairs = begin("MTEXT", look, "AcDbMText");
    addPoint(pairs, 10, position);
    pairs.emplace_back(40, real(height));
    // Here group 41 is the width of the text frame, not the width factor it is in textEntity.
    pairs.emplace_back(41, real(width));
    // Attachment 1 is top left, so position is the upper left corner of the text.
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
    // In this section 41 to 43 are the scale factors along x, y and z. They and the rotation are
    // written even at their defaults.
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
    // The tag and field length must come after this marker, because the text part before it has
    // its own meaning for such codes.
    pairs.emplace_back(100, "AcDbAttribute");
    pairs.emplace_back(2, std::string(tag));
    pairs.emplace_back(70, "0");
    pairs.emplace_back(73, ValueText::fromInteger(fieldLength));
    return pairs;
}

Pairs attributeDefinition(const Look& look, std::string_view tag, std::string_view prompt,
                          std::string_view defaultText, const Point3& position, double height, int fieldLength)
{
    // The default text becomes the group 1 value of the text part, while prompt and tag go into
    // the section after it.
    Pairs pairs = textEntity("ATTDEF", look, defaultText, position, height, 1.0, 0.0, "Standard");
    pairs.emplace_back(100, "AcDbAttributeDefinition");
    pairs.emplace_back(3, std::string(prompt));
    pairs.emplace_back(2, std::string(tag));
    pairs.emplace_back(70, "0");
    pairs.emplace_back(73, ValueText::fromInteger(fieldLength));
    return pairs;
}

} // namespace kelto::drawkit::EntityFactory
