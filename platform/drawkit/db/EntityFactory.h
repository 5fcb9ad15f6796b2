#pragma once
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/geometry/Point3.h"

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
};

// A vertex of a polyline or of a hatch boundary, with the bulge of the
// segment that starts there (0 for a straight one).
struct BulgeVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

Pairs line(const Look& look, const Point3& start, const Point3& end);
Pairs circle(const Look& look, const Point3& center, double radius);
Pairs arc(const Look& look, const Point3& center, double radius, double startDegrees, double endDegrees);
Pairs point(const Look& look, const Point3& position);
Pairs polyline(const Look& look, const std::vector<Point3>& vertices, bool closed);
Pairs text(const Look& look, std::string_view text, const Point3& position, double height, std::string_view style);
Pairs bulgePolyline(const Look& look, const std::vector<BulgeVertex>& vertices, bool closed, double width,
                    double elevation);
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
