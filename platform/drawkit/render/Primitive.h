#pragma once
#include "platform/drawkit/render/DrawColor.h"

#include <QPainterPath>
#include <QRectF>

#include <cstdint>

namespace kelto::drawkit {

// One drawable piece of an entity in world coordinates, its properties
// resolved: a stroked curve, a filled area, a dot, a raster image, or a
// line without end (a ray from its base point one way, a construction line
// both ways) that is stroked where the view shows it. The path of a line
// without end goes from its base point one unit along it; its bounds are
// the base point, and it adds nothing to the extents.
struct Primitive {
    enum class Kind : std::uint8_t { Stroke, Fill, Dot, Image, Ray, ConstructionLine };
    // The heaviest line weight drawn; heavier ones are drawn with it.
    static constexpr std::int16_t kHeaviestLineWeight = 211;

    QPainterPath path;  // empty for a dot, which sits at bounds.topLeft(); an image's frame
    QRectF bounds;
    DrawColor color;
    double patternScale = 1.0;  // world length of one pattern unit
    double length = 0.0;        // world length of a stroke, which bounds its dashes
    std::uint32_t layers = 0;   // the display list's layer chain that hides it when frozen
    std::int32_t pattern = -1;  // the display list's dash pattern; -1 draws continuous
    std::int32_t image = -1;    // the display list's placed image
    std::int16_t lineWeight = 0;  // hundredths of a millimetre
    Kind kind = Kind::Stroke;

    bool isEndless() const { return kind == Kind::Ray || kind == Kind::ConstructionLine; }
};

} // namespace kelto::drawkit
