#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/CurveMaker.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/geometry/GeometryWalker.h"
#include "platform/drawkit/render/CurvePaths.h"
#include "platform/drawkit/render/DisplayList.h"
#include "platform/drawkit/render/GlyphPaths.h"
#include "platform/drawkit/text/TextRunMaker.h"

#include <QImage>
#include <QTransform>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainterPath;

namespace kelto::drawkit {

class Database;
class DbObject;
class LayerTable;
class LinetypeTable;
class TextMetrics;
struct LayerStyle;

// Turns the entities of a block into a display list: lines, construction
// lines and rays (drawn where the view shows them), arcs, circles,
// ellipses, light and heavy polylines with bulges and widths, splines,
// solids, points, leaders, 3D faces, viewport frames, block references
// (nested and arrayed, with BYBLOCK properties), hatches (solid, gradients
// as flat fills, pattern lines cut to the boundary with its islands), images
// (the file as stored, else beside the drawing; a missing one is framed) and
// dimensions through their blocks, texts, attributes, attribute definitions
// (the tag when standing alone, the value of a constant one inside a block)
// and multiline texts, as outlines of their font's glyphs.
//
// Where entities lie, whether they show and how deep blocks nest is
// GeometryWalker's reading, the shapes of curves, image frames and hatch
// boundaries are CurveMaker's and the runs of texts TextRunMaker's: all
// three are shared with the extents, so that what is measured is what is
// drawn.
//
// A drawing is outside input, so every draw is bounded: references nest at
// most GeometryWalker::kDeepestNesting deep (a block that inserts itself is
// drawn that many times over), an array gives at most
// GeometryWalker::kMostArrayCopies copies, a spline has at most
// BSpline::kMostSegments segments, one entity makes at most kEntityBudget
// primitives and the list at most kListBudget (what lies beyond is left
// out), and a hatch whose pattern would need more than kMostHatchSegments
// segments, or has lines of zero spacing, is filled. Entities with
// coordinates that are not finite numbers, or circles and arcs without a
// positive radius, are left out.
class DisplayBuilder {
public:
    static constexpr std::size_t kEntityBudget = 250000;
    static constexpr std::size_t kListBudget = 4000000;
    static constexpr std::size_t kMostHatchSegments = 200000;

    // `drawingFolder` is where images the drawing names are looked for
    // when they are not where the drawing says.
    DisplayBuilder(const Database& database, const LayerTable& layers, const LinetypeTable& linetypes,
                   TextMetrics& metrics, std::string drawingFolder = {});

    DisplayList build(ObjectId blockRecord);

private:
    // What an entity takes over from the block references it sits in.
    struct Context {
        QTransform toWorld;
        const LayerStyle* layer = nullptr;  // the reference's, for entities on layer "0"
        std::uint32_t chain = 0;            // the list's chain of the references' layers
        DrawColor color = DrawColor::index(7);
        int lineWeight = -3;
        std::string linetype = "Continuous";
        int depth = 0;
        bool zeroOff = false;  // the reference's layer is off for entities on layer "0"
    };
    struct Look {
        DrawColor color;
        int lineWeight = 0;
        std::int32_t pattern = -1;
        double patternScale = 1.0;
        std::uint32_t chain = 0;
        const LayerStyle* layer = nullptr;
        std::string linetype;
        bool zeroOffInside = false;
    };

    bool lookOf(const DbObject& entity, const Context& context, Look& look);
    void addEntity(ObjectId id, const Context& context);
    void stroke(const QPainterPath& local, const QTransform& toWorld, const Look& look);
    void fill(const QPainterPath& local, const QTransform& toWorld, const Look& look);
    void dot(const QPointF& world, const Look& look);
    bool spend();

    // An entity whose shape is CurveMaker's curves.
    void curves(const DbObject& entity, const Context& context, const Look& look);

    // XLINE and RAY.
    void endlessLine(const DbObject& entity, const Context& context, const Look& look);
    void reference(const DbObject& entity, const Context& context, const Look& look);
    void dimension(const DbObject& entity, const Context& context, const Look& look);
    void hatch(const DbObject& entity, const Context& context, const Look& look);
    void image(const DbObject& entity, const Context& context, const Look& look);
    // TEXT, ATTRIB, ATTDEF and MTEXT: TextRunMaker's runs as outlines of
    // their glyphs, with a multiline text's colours and rules.
    void texts(const DbObject& entity, const Context& context, const Look& look);
    void attributes(const DbObject& reference, const Context& context, const Look& look);
    Context innerContext(const Context& context, const Look& look) const;
    // The contents of a block placed by `placed` (block base at the origin
    // already taken off), inside an entity with the look `look`.
    void expandBlock(ObjectId record, const QTransform& placed, const Context& context, const Look& look);
    QImage picture(const std::string& storedName);
    const LayerStyle& layer(std::string_view name);
    std::int32_t dashPattern(const std::string& linetype);

    const Database& m_database;
    const LayerTable& m_layers;
    const LinetypeTable& m_linetypes;
    TextMetrics& m_metrics;
    GlyphPaths m_glyphs;
    GeometryWalker m_walker;
    CurveMaker m_curves;
    TextRunMaker m_texts;
    EntityExtents m_extents;
    std::unordered_map<std::string, const LayerStyle*> m_layerNames;
    std::unordered_map<std::string, std::int32_t> m_patterns;
    std::unordered_map<std::string, QImage> m_pictures;
    std::string m_drawingFolder;
    DisplayList* m_list = nullptr;
    std::size_t m_entityLeft = 0;
    std::size_t m_listLeft = 0;
    int m_defaultLineWeight = 25;
};

} // namespace kelto::drawkit
