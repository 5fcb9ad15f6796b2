#pragma once
#include "platform/drawkit/render/HatchShape.h"

#include <QPainterPath>

#include <cstddef>
#include <optional>

namespace kelto::drawkit {

// The pattern lines of a hatch cut to its boundary (odd-even, so islands
// stay open) and into their dashes, as one path of segments. Bounded: a
// pattern with a line family of zero spacing, or one that would need more
// than `mostSegments` segments, gives nullopt and the hatch is drawn solid.
std::optional<QPainterPath> hatchLines(const HatchShape& hatch, std::size_t mostSegments);

} // namespace kelto::drawkit
