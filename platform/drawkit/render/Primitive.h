#pragma once
#include "platform/drawkit/render/DrawColor.h"

#include <QPainterPath>
#include <QRectF>

#include <cstdint>

namespace kelto::drawkit {

// One drawable piece of an entity in world coordinates, its properties
// resolved: a stroked curve, a filled area or a dot.
struct Primitive {
    enum class Kind : std::uint8_t { Stroke, Fill, Dot };
    // The heaviest line weight drawn; heavier ones are drawn with it.
    static constexpr std::int16_t kHeaviestLineWeight = 211;

    QPainterPath path;  // empty for a dot, which sits at bounds.topLeft()
    QRectF bounds;
    DrawColor color;
    double patternScale = 1.0;  // world length of one pattern unit
    double length = 0.0;        // world length of a stroke, which bounds its dashes
    std::uint32_t layers = 0;   // the display list's layer chain that hides it when frozen
    std::int32_t pattern = -1;  // the display list's dash pattern; -1 draws continuous
    std::int16_t lineWeight = 0;  // hundredths of a millimetre
    Kind kind = Kind::Stroke;
};

} // namespace kelto::drawkit
