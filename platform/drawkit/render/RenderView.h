#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <QPointF>
#include <QRectF>

#include <unordered_set>

namespace kelto::drawkit {

// One view of a drawing device: the model view of the model layout, or on a
// paper layout the overall view of the sheet and one view per viewport
// entity. A view shows the world around `center`, `height` drawing units
// from its bottom edge to its top. A viewport's view sits in its frame on
// the sheet (paper coordinates), is clipped to it, may freeze layers of its
// own and may be off (then nothing of it is drawn, its frame still is).
struct RenderView {
    enum class Kind { Model, Paper, Viewport };
    // A line drawn along the view's edge, in a palette entry, `width` pixels wide.
    struct Border {
        bool visible = false;
        int paletteEntry = 7;
        double width = 2.0;
    };

    Kind kind = Kind::Model;
    // The record the view comes from and is written back to: the "*ACTIVE"
    // viewport record for the model view, the viewport entity for a
    // viewport's view; null for the sheet's view.
    ObjectId source;
    QRectF frame;
    QPointF center;
    double height = 0.0;
    std::unordered_set<ObjectId> frozenLayers;
    bool off = false;
    Border border;
};

} // namespace kelto::drawkit
