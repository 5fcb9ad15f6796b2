#pragma once
#include <cstdint>

namespace kelto::drawkit {

// The option bits of input requests (UserIO). The numbers are the ones the
// programs built on the kit pass.
namespace InputOptions {

// Point requests.
// The point stays where the cursor is in the view's plane instead of being
// carried onto the plane of the view's user coordinate system.
constexpr int kNoProjection = 2;
// A rubber band line from the last point to the cursor.
constexpr int kRubberBand = 4;
// A rectangle frame from the last point to the cursor (asked as 10, with
// kNoProjection).
constexpr int kRectangle = 8;
// The view keeps the mouse captured after the answer, so that releasing the
// button answers the next request.
constexpr int kCapture = 16;
// No object snap for the cursor's moves.
constexpr int kNoSnap = 64;
// The request of a freehand loop: every cursor position goes to the tracker.
constexpr int kFreehand = static_cast<int>(std::uint32_t{0x80000006u});

// Distance requests: the distance is not negative.
constexpr int kNonNegative = 128;

// Selection requests: the user's usual way of choosing objects.
constexpr int kDefaultSelection = 896;

} // namespace InputOptions

} // namespace kelto::drawkit
