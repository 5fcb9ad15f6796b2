/*
 * Turns the alignment codes and points of a text entity, with a width measured beforehand, into
 * one placement record. Missing and non-finite numbers are first replaced by defaults. Then one of
 * two paths is taken: aligned and fitted texts get their rotation and scale from their two points,
 * the others keep their own rotation and shift their box about one anchor point.
 */
#include "platform/drawkit/text/TextPlacement.h"

#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/geometry/Angles.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace kelto::drawkit {

namespace {

constexpr long long kBackward = 2;
constexpr long long kUpsideDown = 4;

enum Horizontal : long long { Left = 0, Center = 1, Right = 2, Aligned = 3, Middle = 4, Fit = 5 };
enum Vertical : long long { Baseline = 0, Bottom = 1, VerticalMiddle = 2, Top = 3 };

// A stored NaN or infinity counts as missing, so it cannot spread through the extents.
double finiteOr(std::optional<double> value, double otherwise)
{
    return value && std::isfinite(*value) ? *value : otherwise;
}

} // namespace

TextPlacement TextPlacement::of(const DbObject& entity, double measuredWidth)
{
    const bool attribute = !entity.isType("TEXT");
    const std::string_view subclass = entity.isType("ATTDEF") ? "AcDbAttributeDefinition" : "AcDbAttribute";
    TextPlacement placement;
    placement.normal = entity.point(210).value_or(Point3{0, 0, 1});
    placement.height = finiteOr(entity.real(40, "AcDbText"), 0.0);
    placement.widthFactor = finiteOr(entity.real(41, "AcDbText"), 1.0);
    placement.rotation = finiteOr(entity.real(50, "AcDbText"), 0.0);
    placement.oblique = finiteOr(entity.real(51, "AcDbText"), 0.0);
    const long long generation = entity.integer(71, "AcDbText").value_or(0);
    placement.backward = (generation & kBackward) != 0;
    placement.upsideDown = (generation & kUpsideDown) != 0;

    const long long horizontal = entity.integer(72).value_or(Left);
    // Attributes keep the vertical alignment under another group code than TEXT, within their own
    // subclass.
    const long long vertical =
        attribute ? entity.integer(74, subclass).value_or(Baseline) : entity.integer(73).value_or(Baseline);
    const Point3 first = entity.point(10, "AcDbText").value_or(entity.point(10).value_or(Point3{}));
    const Point3 second = entity.point(11, "AcDbText").value_or(entity.point(11).value_or(first));
    placement.width = measuredWidth;
    if (horizontal == Aligned || horizontal == Fit) {
        const double distance = std::hypot(second.x - first.x, second.y - first.y);
        placement.origin = first;
        // Coinciding points give no direction or scale, so the text keeps its own rotation,
        // measured width and height.
        if (distance > 0.0) {
            placement.rotation = std::atan2(second.y - first.y, second.x - first.x) * 180.0 / kPi;
            if (measuredWidth > 0.0) {
                // With the points 10 apart and a measured width of 5 the scale is 2: a height of 3
                // becomes 6 when aligned and stays 3 when fitted.
                placement.scaleX = distance / measuredWidth;
                placement.scaleY = horizontal == Aligned ? placement.scaleX : 1.0;
            }
            placement.width = distance;
            placement.height *= placement.scaleY;
        }
        return placement;
    }
    placement.origin = horizontal == Left && vertical == Baseline ? first : second;
    placement.left = horizontal == Center || horizontal == Middle ? -placement.width / 2
                     : horizontal == Right                       ? -placement.width
                                                                 : 0.0;
    // Middle centres vertically whatever the vertical code says; a height of 2 puts the bottom at
    // -1. Bottom and baseline both leave it at 0.
    placement.bottom = horizontal == Middle || vertical == VerticalMiddle ? -placement.height / 2
                       : vertical == Top                                   ? -placement.height
                                                                           : 0.0;
    return placement;
}

} // namespace kelto::drawkit
