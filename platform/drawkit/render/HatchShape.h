#pragma once
#include <QPainterPath>
#include <QPointF>

#include <vector>

namespace kelto::drawkit {

class DbObject;

// A hatch as its own data gives it, in its object coordinates: the boundary
// loops (CurveMaker's, as one path filled odd-even, so islands stay open);
// whether it is a solid fill (a gradient counts as one); and its pattern
// lines, already turned and scaled.
struct HatchShape {
    struct PatternLine {
        double angleDegrees = 0.0;
        QPointF base;
        QPointF offset;
        std::vector<double> dashes;  // dash positive, gap negative, dot 0; empty: continuous
    };

    static HatchShape read(const DbObject& hatch, QPainterPath boundary);

    QPainterPath boundary;
    bool solid = false;
    std::vector<PatternLine> lines;
};

} // namespace kelto::drawkit
