#pragma once
#include "platform/drawkit/geometry/Extents.h"
#include "platform/drawkit/geometry/GeometryWalker.h"
#include "platform/drawkit/geometry/Point3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;

// One step of a curve in its plane, y up, angles counter-clockwise.
struct CurveStep {
    enum class Kind : std::uint8_t { Move, Line, Arc, Ellipse, Close };
    Kind kind = Kind::Move;
    Point3 point;  // where a move or line goes; an arc's or ellipse's centre
    Point3 major;  // an ellipse's axis vectors
    Point3 minor;
    double radius = 0.0;  // an arc's
    double start = 0.0;   // an arc's in degrees; an ellipse's parameter in radians
    double sweep = 0.0;   // an arc's in degrees, an ellipse's in radians; negative: clockwise
};

// One piece of an entity's shape: a stroked curve, a filled outline or a
// dot, in the entity's own plane, which `plane` places in the coordinates
// of the entity's block. An arc or elliptic arc continues the curve from
// where it stands (a curve that begins with one begins at its start).
struct Curve {
    enum class Kind : std::uint8_t { Stroke, Fill, Dot };
    Kind kind = Kind::Stroke;
    std::vector<CurveStep> steps;
    Placement plane;

    void moveTo(const Point3& point);
    void lineTo(const Point3& point);
    void arc(const Point3& center, double radius, double startDegrees, double sweepDegrees);
    // An elliptic arc that continues the curve; a negative sweep runs clockwise.
    void ellipse(const Point3& center, const Point3& major, const Point3& minor, double start, double sweep);
    void close();
    // Its box in the coordinates of its block: every point it passes
    // through at the ends and turning points of its arcs and ellipses.
    void addBoundsTo(Extents& box) const;
};

// The shape of every entity made of curves (lines, points, circles, arcs,
// ellipses, light and heavy polylines with bulges and widths, solids,
// traces, 3D faces, leaders with their arrowheads, viewport frames, image
// frames (in the picture's pixels, from its top left corner), splines and
// hatch boundaries), in one place for what is measured and what is drawn.
// A hatch's boundary is one filled curve of all its loops (polyline loops
// with bulges, or edge loops of lines, arcs, elliptic arcs and splines),
// meant to be filled odd-even so that islands stay open; a pattern draws
// inside it. Entities of other kinds, or whose data cannot be drawn
// (circles and arcs without a positive radius, flat ellipses, meshes,
// splines whose knots do not fit), have no curves, nor has a curve through
// a point that is not a finite number.
class CurveMaker {
public:
    // The arc a bulge (tan of a quarter of the sweep) bends a chord into.
    struct BulgeArc {
        Point3 center;
        double radius;
        double startDegrees;
        double sweepDegrees;
    };

    explicit CurveMaker(const Database& database);

    static bool makes(std::string_view type);
    std::vector<Curve> of(const DbObject& entity) const;
    // Whether a polyline segment is straight: no bulge to speak of, or no chord.
    static bool isStraight(const Point3& from, const Point3& to, double bulge);
    static BulgeArc bulgeArc(const Point3& from, const Point3& to, double bulge);
    // The sweep, in (0, 2 pi], from parameter `start` on to `end`; 0 when
    // either is not a finite number.
    static double sweepBetween(double start, double end);

private:
    using Make = void (CurveMaker::*)(const DbObject&, std::vector<Curve>&) const;
    struct Vertex {
        Point3 point;
        double startWidth = 0.0;
        double endWidth = 0.0;
        double bulge = 0.0;
    };
    static const std::vector<std::pair<std::string_view, Make>>& kinds();
    void line(const DbObject& entity, std::vector<Curve>& curves) const;
    void point(const DbObject& entity, std::vector<Curve>& curves) const;
    void circle(const DbObject& entity, std::vector<Curve>& curves) const;
    void ellipse(const DbObject& entity, std::vector<Curve>& curves) const;
    void lightPolyline(const DbObject& entity, std::vector<Curve>& curves) const;
    void polyline(const DbObject& entity, std::vector<Curve>& curves) const;
    void solid(const DbObject& entity, std::vector<Curve>& curves) const;
    void face(const DbObject& entity, std::vector<Curve>& curves) const;
    void leader(const DbObject& entity, std::vector<Curve>& curves) const;
    void viewport(const DbObject& entity, std::vector<Curve>& curves) const;
    void hatch(const DbObject& entity, std::vector<Curve>& curves) const;
    void image(const DbObject& entity, std::vector<Curve>& curves) const;
    void spline(const DbObject& entity, std::vector<Curve>& curves) const;
    // Thin segments join into one stroke; a segment with a width is a
    // filled outline of its own.
    static void polylineCurves(const std::vector<Vertex>& vertices, bool closed, const Placement& plane,
                               std::vector<Curve>& curves);
    static void wideSegment(const Vertex& from, const Point3& to, Curve& outline);

    const Database& m_database;
    double m_arrowSize = 0.18;
};

} // namespace kelto::drawkit
