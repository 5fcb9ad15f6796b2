#pragma once
#include "platform/drawkit/GroupPair.h"
#include "platform/drawkit/Point3.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

// The group pairs of new entities, for Database::appendEntity. Texts and
// names are raw value texts (Database::encodeText first). Colour 256 is
// "by layer".
namespace EntityFactory {

using Pairs = std::vector<GroupPair>;

struct Look {
    Look() = default;
    Look(std::string layerName, int colorIndex, std::string lineTypeName = {})
        : layer(std::move(layerName)), color(colorIndex), lineType(std::move(lineTypeName))
    {
    }

    std::string layer = "0";
    int color = 256;
    std::string lineType;  // empty: by layer
    int trueColor = -1;    // 0xRRGGBB beside the colour index; -1: none
    int lineWeight = -1;   // 1/100 mm; -1 by layer, -2 by block, -3 the default
    double lineTypeScale = 1.0;
    bool visible = true;
};

// A vertex of a polyline or of a hatch boundary, with the bulge of the
// segment that starts there (0 for a straight one).
struct BulgeVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

// One edge of a hatch boundary: a line from `start` to `end`, or an arc.
struct HatchEdge {
    bool isArc = false;
    Point3 start;
    Point3 end;
    Point3 center;
    double radius = 0.0;
    double startDegrees = 0.0;
    double endDegrees = 0.0;
    bool counterClockwise = true;
};

// A hatch boundary: a polyline (vertices) or a list of edges.
struct HatchPath {
    bool isPolyline = false;
    bool closed = true;
    std::vector<BulgeVertex> vertices;
    std::vector<HatchEdge> edges;
};

// One line family of a hatch pattern, as the drawing keeps it: already
// turned by the pattern's angle and sized by its scale.
struct HatchPatternLine {
    double angleDegrees = 0.0;
    Point3 base;
    Point3 offset;
    std::vector<double> dashes;  // dash (positive) and gap (negative) lengths; none: a solid line
};

struct HatchPattern {
    double angleDegrees = 0.0;
    double scale = 1.0;
    std::vector<HatchPatternLine> lines;
};

struct TextPlacement {
    double rotationDegrees = 0.0;
    double widthFactor = 1.0;
    int horizontal = 0;     // 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit
    int vertical = 0;       // 0 baseline, 1 bottom, 2 middle, 3 top
    Point3 alignment;       // used when either alignment is not 0
};

struct DimensionData {
    std::string blockName;
    std::string style;
    int kind = 0;           // 0 rotated, 1 aligned, 2 angular, 3 diameter, 4 radius, ... (+ flags)
    Point3 definition;
    Point3 textPosition;
    std::string text;
    Point3 first;           // the extension lines' origins of linear dimensions
    Point3 second;
    double rotationDegrees = 0.0;
};

struct ViewportData {
    Point3 center;
    double width = 0.0;
    double height = 0.0;
    int number = 1;
    Point3 viewCenter;
    double viewHeight = 0.0;
};

Pairs line(const Look& look, const Point3& start, const Point3& end);
Pairs circle(const Look& look, const Point3& center, double radius);
Pairs arc(const Look& look, const Point3& center, double radius, double startDegrees, double endDegrees);
Pairs point(const Look& look, const Point3& position);
Pairs polyline(const Look& look, const std::vector<Point3>& vertices, bool closed);
Pairs text(const Look& look, std::string_view text, const Point3& position, double height, std::string_view style);
Pairs placedText(const Look& look, std::string_view text, const Point3& position, double height, std::string_view style,
                 const TextPlacement& placement);
Pairs ellipse(const Look& look, const Point3& center, const Point3& majorAxis, double ratio, double startParameter,
              double endParameter);
Pairs solid(const Look& look, const std::vector<Point3>& corners);
Pairs bulgePolyline(const Look& look, const std::vector<BulgeVertex>& vertices, bool closed, double width,
                    double elevation);
// A POLYLINE (2D or 3D) whose vertices follow as sub-entities (vertex).
Pairs polylineHead(const Look& look, bool threeD, bool closed);
Pairs vertex(const Look& look, const Point3& position, bool threeD);
// `lines` of the pattern are drawn only when `solidFill` is false.
Pairs hatch(const Look& look, std::string_view pattern, bool solidFill, const std::vector<HatchPath>& paths,
            const HatchPattern& lines = {});
Pairs dimension(const Look& look, const DimensionData& data);
Pairs viewport(const Look& look, const ViewportData& data);
Pairs multilineText(const Look& look, std::string_view text, const Point3& position, double height,
                    double width, std::string_view style);
Pairs blockReference(const Look& look, std::string_view blockName, const Point3& position, const Point3& scale,
                     double rotationDegrees);
// An attribute of a block reference; the text part comes from the ATTDEF.
Pairs attribute(const Look& look, std::string_view tag, std::string_view text, const Point3& position,
                double height, double widthFactor, double rotationDegrees, std::string_view style, int fieldLength);
Pairs attributeDefinition(const Look& look, std::string_view tag, std::string_view prompt,
                          std::string_view defaultText, const Point3& position, double height, int fieldLength);

} // namespace EntityFactory
} // namespace kelto::drawkit
