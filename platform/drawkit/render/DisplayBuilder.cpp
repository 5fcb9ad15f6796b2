/*
 * Walks the entities of a block and records what they look like as primitives in world
 * coordinates. For an entity, addEntity takes a unit of the budget, lookOf settles its colour,
 * weight, line type and layers, and a method chosen by type hands shapes to stroke, fill or dot,
 * or adds a primitive itself. Block references and dimensions come back to addEntity for their
 * contents, with a Context that carries the inherited properties and the placement. The current
 * list, its pattern numbers and the budgets belong to one build call, while layer styles and
 * loaded pictures are kept from one build to the next.
 */
#include "platform/drawkit/render/DisplayBuilder.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/render/HatchLines.h"
#include "platform/drawkit/render/HatchShape.h"
#include "platform/drawkit/render/LayerTable.h"
#include "platform/drawkit/render/LinetypeTable.h"

#include <QFileInfo>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kelto::drawkit {

namespace {

// Values of group 62 (colour) and group 370 (line weight) that refer to the block reference or the
// layer instead of naming a colour or weight.
constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
constexpr int kLineWeightByLayer = -1;
constexpr int kLineWeightByBlock = -2;
constexpr int kLineWeightDefault = -3;

QPointF xy(const Point3& point)
{
    return {point.x, point.y};
}

// The entity's own coordinate system projected onto the world's x-y plane,
// with the elevation.
QTransform planeOf(const Placement& placement)
{
    return QTransform(placement.xAxis.x, placement.xAxis.y, placement.yAxis.x, placement.yAxis.y, placement.origin.x,
                      placement.origin.y);
}

// Uniform scale of a transform, for line type patterns inside scaled blocks.
double scaleOf(const QTransform& transform)
{
    // The determinant is the factor by which areas grow, so its root is a mean length factor: a
    // block scaled 2 by 8 gives 4. The absolute value keeps mirrored blocks, whose determinant is
    // negative, from giving NaN.
    return std::sqrt(std::fabs(transform.determinant()));
}

// Replays a curve's steps in the curve's own plane. The order of the steps matters, because lines
// and arcs go on from where the step before ended.
QPainterPath painterPath(const Curve& curve)
{
    QPainterPath path;
    for (const CurveStep& step : curve.steps) {
        switch (step.kind) {
        case CurveStep::Kind::Move: path.moveTo(xy(step.point)); break;
        case CurveStep::Kind::Line: path.lineTo(xy(step.point)); break;
        case CurveStep::Kind::Arc: CurvePaths::appendArc(path, xy(step.point), step.radius, step.start, step.sweep); break;
        case CurveStep::Kind::Ellipse: {
            const QPainterPath arc =
                CurvePaths::ellipse(xy(step.point), xy(step.major), xy(step.minor), step.start, step.sweep);
            // connectPath joins the arc to the current end with a line and so keeps one outline
            // that can be closed and filled. With nothing drawn yet there is no end to join to, so
            // the arc is taken over as it is.
            if (path.elementCount() == 0)
                path.addPath(arc);
            else
                path.connectPath(arc);
            break;
        }
        case CurveStep::Kind::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

} // namespace

// The database, the tables and the metrics are kept by reference, so they must outlive the
// builder.
DisplayBuilder::DisplayBuilder(const Database& database, const LayerTable& layers, const LinetypeTable& linetypes,
                               TextMetrics& metrics, std::string drawingFolder)
    : m_database(database)
    , m_layers(layers)
    , m_linetypes(linetypes)
    , m_metrics(metrics)
    , m_glyphs(metrics)
    , m_walker(database)
    , m_curves(database)
    , m_texts(database, &metrics)
    , m_extents(database, &metrics)
    , m_drawingFolder(std::move(drawingFolder))
{
    // A missing header value counts as 25. One that is no integer, or is negative, leaves the
    // member at its initial 25, and a large one is cut to the heaviest weight a primitive may
    // have.
    const auto weight = ValueText::toInteger(database.headerValue("$LWDEFAULT").value_or("25"));
    if (weight && *weight >= 0)
        m_defaultLineWeight = static_cast<int>(std::min<long long>(*weight, Primitive::kHeaviestLineWeight));
}

DisplayList DisplayBuilder::build(ObjectId blockRecord)
{
    DisplayList list;
    m_list = &list;
    // The cached numbers index the pattern table of the list they were made for, so they must not
    // survive into a new list.
    m_patterns.clear();
    m_listLeft = kListBudget;
    const Context top;
    for (ObjectId id : m_database.entities(blockRecord)) {
        // The entity budget is renewed for the block's direct entities alone. Whatever is nested
        // in a reference draws on the budget of the outermost one, so deep nesting cannot multiply
        // it.
        m_entityLeft = kEntityBudget;
        list.beginEntity(id);
        addEntity(id, top);
        // The measured box is joined to the boxes of the primitives in endEntity. Empty extents
        // become a null rectangle, which adds nothing there.
        const Extents measured = m_extents.of(id);
        list.endEntity(measured.isEmpty() ? QRectF()
                                          : QRectF(QPointF(measured.minimum().x, measured.minimum().y),
                                                   QPointF(measured.maximum().x, measured.maximum().y)));
    }
    // The list is local to this call, so the pointer must not be kept past it.
    m_list = nullptr;
    return list;
}

// Takes one unit from both budgets, or nothing when either is used up. A unit goes for visiting an
// entity and another for each primitive it adds, so a plain line costs two; blocks full of
// entities that draw nothing are bounded as well.
bool DisplayBuilder::spend()
{
    if (m_entityLeft == 0 || m_listLeft == 0)
        return false;
    --m_entityLeft;
    --m_listLeft;
    return true;
}

// Resolves an entity's properties against its layer and the references around it. Returns false
// for an entity that is not shown, and the look must not be used then.
bool DisplayBuilder::lookOf(const DbObject& entity, const Context& context, Look& look)
{
    if (!m_walker.isShown(entity, context.depth > 0, context.zeroOff))
        return false;
    look.zeroOffInside = m_walker.layerZeroOffInside(entity, context.depth > 0, context.zeroOff);
    const std::string_view layerName = entity.value(8);
    const bool onZero = layerName.empty() || layerName == "0";
    // An entity on layer "0", or without a layer name, takes the style of the reference's layer
    // when it sits in a block; at the top level context.layer is null and the style of "0" itself
    // applies.
    const LayerStyle& shown = onZero && context.layer ? *context.layer : layer(onZero ? std::string_view("0") : layerName);
    look.layer = &shown;
    // The chain adds this entity's layer to those of the references around it, so that the display
    // list can later hide the primitive for any of them without a new build.
    look.chain = m_list->layerChain(context.chain, m_walker.freezingLayer(entity));

    // The sign of the index is ignored: -3 is read as colour 3. A missing group counts as by
    // layer.
    const int colorIndex = static_cast<int>(std::llabs(entity.integer(62).value_or(kByLayer)));
    // A true colour wins over the index. The low 24 bits are kept and made opaque, so 0xFF8000
    // becomes 0xFFFF8000.
    if (const auto trueColor = entity.integer(420))
        look.color = DrawColor::rgb(static_cast<QRgb>(*trueColor & 0xFFFFFF) | 0xFF000000u);
    else if (colorIndex == kByBlock)
        look.color = context.color;
    else if (colorIndex == kByLayer)
        look.color = shown.color;
    else
        look.color = DrawColor::index(colorIndex);

    int weight = static_cast<int>(entity.integer(370).value_or(kLineWeightByLayer));
    if (weight == kLineWeightByLayer)
        weight = shown.lineWeight;
    else if (weight == kLineWeightByBlock)
        weight = context.lineWeight;
    // Whatever is still negative falls back to the default: a layer without a weight of its own,
    // or a by-block weight at the top level, where the context holds -3. Inside a reference the
    // context's weight has already been resolved to 0 or more.
    if (weight < 0)
        weight = m_defaultLineWeight;
    look.lineWeight = std::clamp(weight, 0, static_cast<int>(Primitive::kHeaviestLineWeight));

    std::string linetype = m_database.decodeText(entity.value(6));
    if (linetype.empty() || ValueText::equalsNoCase(linetype, "BYLAYER"))
        linetype = shown.linetype;
    else if (ValueText::equalsNoCase(linetype, "BYBLOCK"))
        linetype = context.linetype;
    look.pattern = dashPattern(linetype);
    // The name is kept next to the pattern number because by-block entities inside a reference
    // inherit the line type by name. The move has to come after dashPattern, which still reads the
    // string.
    look.linetype = std::move(linetype);
    // The entity's own scale multiplies the global one. Zero, negative and non-finite values count
    // as 1, since they would give no usable dash lengths.
    const double own48 = entity.real(48).value_or(1.0);
    look.patternScale = m_linetypes.globalScale() * (std::isfinite(own48) && own48 > 0.0 ? own48 : 1.0);
    return true;
}

void DisplayBuilder::addEntity(ObjectId id, const Context& context)
{
    using Draw = void (DisplayBuilder::*)(const DbObject&, const Context&, const Look&);
    // The keys are views of string literals, which live as long as the program, so the static
    // table can hold them.
    static const std::unordered_map<std::string_view, Draw> kDraws = {
        {"INSERT", &DisplayBuilder::reference},    {"DIMENSION", &DisplayBuilder::dimension},
        {"HATCH", &DisplayBuilder::hatch},         {"IMAGE", &DisplayBuilder::image},
        {"TEXT", &DisplayBuilder::texts},          {"ATTRIB", &DisplayBuilder::texts},
        {"ATTDEF", &DisplayBuilder::texts},        {"MTEXT", &DisplayBuilder::texts},
        {"XLINE", &DisplayBuilder::endlessLine},   {"RAY", &DisplayBuilder::endlessLine},
    };
    const DbObject* entity = m_database.object(id);
    // The order of the tests means that missing and erased entities cost nothing, while hidden
    // ones and types that are not drawn still use up a unit.
    if (!entity || entity->isErased() || !spend())
        return;
    const auto draw = kDraws.find(entity->type());
    const bool curved = CurveMaker::makes(entity->type());
    Look look;
    // The look is worked out just for types that can be drawn. A type in the table goes to its own
    // method even if CurveMaker makes curves for it too, as hatches and images need more than
    // their outline.
    if ((curved || draw != kDraws.end()) && lookOf(*entity, context, look)) {
        if (draw != kDraws.end())
            (this->*(draw->second))(*entity, context, look);
        else
            curves(*entity, context, look);
    }
}

void DisplayBuilder::curves(const DbObject& entity, const Context& context, const Look& look)
{
    for (const Curve& curve : m_curves.of(entity)) {
        // Qt applies the left factor first: from the curve's plane into the coordinates around it,
        // then from there into the world.
        const QTransform toWorld = planeOf(curve.plane) * context.toWorld;
        switch (curve.kind) {
        case Curve::Kind::Stroke: stroke(painterPath(curve), toWorld, look); break;
        case Curve::Kind::Fill: fill(painterPath(curve), toWorld, look); break;
        // A dot's place is the point of its first step, so such a curve must have at least one
        // step.
        case Curve::Kind::Dot: dot(toWorld.map(xy(curve.steps.front().point)), look); break;
        }
    }
}

void DisplayBuilder::stroke(const QPainterPath& local, const QTransform& toWorld, const Look& look)
{
    if (!spend())
        return;
    Primitive primitive;
    primitive.path = toWorld.map(local);
    // The box of the control points holds the whole curve and is cheaper to get than the exact
    // bounds. It may be larger, which suits a first, coarse test.
    primitive.bounds = primitive.path.controlPointRect();
    primitive.color = look.color;
    primitive.lineWeight = static_cast<std::int16_t>(look.lineWeight);
    primitive.layers = look.chain;
    primitive.pattern = look.pattern;
    // Dashes grow with the block: a look scale of 0.5 in a block scaled by 4 gives 2. The length
    // is measured for patterned strokes alone, where painting needs it to limit the number of
    // repeats.
    if (look.pattern >= 0) {
        primitive.patternScale = look.patternScale * scaleOf(toWorld);
        primitive.length = primitive.path.length();
    }
    m_list->add(std::move(primitive));
}

void DisplayBuilder::fill(const QPainterPath& local, const QTransform& toWorld, const Look& look)
{
    if (!spend())
        return;
    Primitive primitive;
    primitive.kind = Primitive::Kind::Fill;
    primitive.path = toWorld.map(local);
    primitive.bounds = primitive.path.controlPointRect();
    primitive.color = look.color;
    primitive.layers = look.chain;
    m_list->add(std::move(primitive));
}

// A dot has no path: its position is the top left corner of its empty bounds, and painting reads
// it from there.
void DisplayBuilder::dot(const QPointF& world, const Look& look)
{
    if (!spend())
        return;
    Primitive primitive;
    primitive.kind = Primitive::Kind::Dot;
    primitive.bounds = QRectF(world, QSizeF(0, 0));
    primitive.color = look.color;
    primitive.lineWeight = static_cast<std::int16_t>(look.lineWeight);
    primitive.layers = look.chain;
    m_list->add(std::move(primitive));
}

void DisplayBuilder::endlessLine(const DbObject& entity, const Context& context, const Look& look)
{
    const QPointF base = context.toWorld.map(xy(entity.point(10).value_or(Point3{})));
    // Mapping two points and subtracting cancels the transform's shift, which must not affect a
    // direction.
    const QPointF along = context.toWorld.map(xy(entity.point(10).value_or(Point3{})) +
                                              xy(entity.point(11).value_or(Point3{}))) - base;
    const double length = std::hypot(along.x(), along.y());
    // The negated comparison also refuses a NaN length. Since spend comes last, a line without a
    // direction takes no unit for a primitive.
    if (!(length > 0.0) || !std::isfinite(length) || !spend())
        return;
    Primitive primitive;
    primitive.kind = entity.isType("RAY") ? Primitive::Kind::Ray : Primitive::Kind::ConstructionLine;
    primitive.path = QPainterPath(base);
    // The second point lies one unit from the base and gives just the direction. The part to draw
    // is worked out for each view, so no length is set here, and the bounds hold the base point
    // alone.
    primitive.path.lineTo(base + along / length);
    primitive.bounds = QRectF(base, QSizeF(0, 0));
    primitive.color = look.color;
    primitive.lineWeight = static_cast<std::int16_t>(look.lineWeight);
    primitive.layers = look.chain;
    primitive.pattern = look.pattern;
    primitive.patternScale = look.patternScale * scaleOf(context.toWorld);
    m_list->add(std::move(primitive));
}

// Caches by the undecoded name, so a name is decoded and looked up once. The map holds pointers to
// the table's styles, which therefore must stay in place while the builder is in use.
const LayerStyle& DisplayBuilder::layer(std::string_view rawName)
{
    const auto known = m_layerNames.find(std::string(rawName));
    if (known != m_layerNames.end())
        return *known->second;
    const LayerStyle& found = m_layers.find(m_database.decodeText(rawName));
    m_layerNames.emplace(std::string(rawName), &found);
    return found;
}

std::int32_t DisplayBuilder::dashPattern(const std::string& linetype)
{
    const auto known = m_patterns.find(linetype);
    // Continuous line types are cached as well, with the number -1 that the list gives for an
    // empty pattern.
    if (known != m_patterns.end())
        return known->second;
    const std::int32_t index = m_list->dashPattern(m_linetypes.pattern(linetype));
    m_patterns.emplace(linetype, index);
    return index;
}

void DisplayBuilder::reference(const DbObject& entity, const Context& context, const Look& look)
{
    const ObjectId record = m_walker.shownBlock(entity);
    m_walker.forEachCopy(entity, record, [&](const Placement& copy) {
        // Stops the array as soon as a budget is used up, instead of walking through copies that
        // could draw nothing.
        if (m_entityLeft == 0 || m_listLeft == 0)
            return false;
        expandBlock(record, planeOf(copy) * context.toWorld, context, look);
        return true;
    });
    // Attributes belong to the reference as a whole, so they are drawn once however many copies
    // there are, and after the block's contents, so they lie on top.
    attributes(entity, context, look);
}

void DisplayBuilder::attributes(const DbObject& reference, const Context& context, const Look& look)
{
    // Attributes lie where they are, not in the block's coordinates, but
    // take their BYBLOCK properties from the reference.
    Context inner = innerContext(context, look);
    inner.toWorld = context.toWorld;
    for (ObjectId child : reference.children()) {
        const DbObject* attribute = m_database.object(child);
        if (attribute && attribute->isType("ATTRIB"))
            addEntity(child, inner);
    }
}

// Makes the resolved look of a reference the source for by-block properties and for layer "0"
// inside it. The transform is left at identity, so the caller has to set toWorld.
DisplayBuilder::Context DisplayBuilder::innerContext(const Context& context, const Look& look) const
{
    Context inner;
    inner.layer = look.layer;
    inner.chain = look.chain;
    inner.color = look.color;
    inner.lineWeight = look.lineWeight;
    inner.linetype = look.linetype;
    inner.depth = context.depth + 1;
    inner.zeroOff = look.zeroOffInside;
    return inner;
}

void DisplayBuilder::dimension(const DbObject& entity, const Context& context, const Look& look)
{
    // A dimension's block holds its lines, arrows and text where they lie.
    expandBlock(m_walker.shownBlock(entity), context.toWorld, context, look);
}

void DisplayBuilder::expandBlock(ObjectId record, const QTransform& placed, const Context& context, const Look& look)
{
    // The depth test ends the recursion of a block that contains itself, directly or through
    // others. A record without a block begin has no contents to draw.
    if (m_database.blockBegin(record).isNull() || context.depth >= GeometryWalker::kDeepestNesting)
        return;
    Context inner = innerContext(context, look);
    inner.toWorld = placed;
    for (ObjectId id : m_database.entities(record))
        addEntity(id, inner);
}

void DisplayBuilder::hatch(const DbObject& entity, const Context& context, const Look& look)
{
    const std::vector<Curve> boundary = m_curves.of(entity);
    if (boundary.empty())
        return;
    const HatchShape shape = HatchShape::read(entity, painterPath(boundary.front()));
    const QTransform toWorld = planeOf(boundary.front().plane) * context.toWorld;
    if (!shape.solid) {
        // No result means that the pattern can't be drawn within the limit, and the hatch is then
        // filled instead. The limit is also held to what is left of the entity's budget, although
        // the lines go into the list as a single stroke.
        if (const auto lines = hatchLines(shape, std::min(m_entityLeft, kMostHatchSegments))) {
            Look continuous = look;
            // The hatch pattern brings its own lines, which the entity's line type must not break
            // up further.
            continuous.pattern = -1;
            stroke(*lines, toWorld, continuous);
            return;
        }
    }
    fill(shape.boundary, toWorld, look);
}

// Loads a picture once per stored name. A failure is cached as a null image too, so a missing file
// is not searched for again at each reference to it.
QImage DisplayBuilder::picture(const std::string& storedName)
{
    const auto known = m_pictures.find(storedName);
    if (known != m_pictures.end())
        return known->second;
    QString stored = QString::fromStdString(storedName);
    // Stored paths may use backslashes. "pics\a.png" in a drawing in folder "d" is tried as
    // "d/pics/a.png" and then as "d/a.png".
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = QString::fromStdString(m_drawingFolder);
    QImage loaded;
    for (const QString& candidate : {stored, folder + QLatin1Char('/') + stored,
                                     folder + QLatin1Char('/') + QFileInfo(stored).fileName()}) {
        const QFileInfo file(candidate);
        // A relative name is not tried by itself, because it would be resolved against the
        // program's working directory and not the drawing's folder. A file that exists but can't
        // be read as an image lets the search go on.
        if ((candidate != stored || file.isAbsolute()) && file.isFile() && loaded.load(candidate))
            break;
    }
    m_pictures.emplace(storedName, loaded);
    return loaded;
}

void DisplayBuilder::image(const DbObject& entity, const Context& context, const Look& look)
{
    const std::vector<Curve> outline = m_curves.of(entity);
    if (outline.empty())
        return;
    const QTransform pixelsToWorld = planeOf(outline.front().plane) * context.toWorld;
    const QPainterPath frame = painterPath(outline.front());
    const QSizeF size = frame.boundingRect().size();
    // The entity does not name the file itself: group 340 holds the handle of a definition object,
    // and that object's group 1 is the stored name.
    const DbObject* definition = m_database.object(m_database.idOfHandle(entity.handleAt(340).value_or(0)));
    const QImage shown = definition ? picture(m_database.decodeText(definition->value(1))) : QImage();
    // When the budget is the reason for coming here, stroke finds it used up as well and adds
    // nothing.
    if (shown.isNull() || !spend()) {
        stroke(frame, pixelsToWorld, look);
        return;
    }
    Primitive primitive;
    primitive.kind = Primitive::Kind::Image;
    primitive.path = pixelsToWorld.map(frame);
    primitive.bounds = primitive.path.controlPointRect();
    primitive.layers = look.chain;
    // The outline's size need not match the file's pixels, so the picture is stretched to it
    // first: a file 200 pixels wide in a frame 400 wide is scaled by 2. A non-null image has no
    // zero width or height to divide by.
    primitive.image = m_list->placedImage(
        shown, QTransform::fromScale(size.width() / shown.width(), size.height() / shown.height()) * pixelsToWorld);
    m_list->add(std::move(primitive));
}

void DisplayBuilder::texts(const DbObject& entity, const Context& context, const Look& look)
{
    for (const TextRun& run : m_texts.of(entity, context.depth > 0)) {
        Look shown = look;
        // A run's own colour replaces the entity's: a true colour of 0 or more first, then an
        // index above 0. Otherwise the entity's colour stays.
        if (run.format.trueColor >= 0)
            shown.color = DrawColor::rgb(static_cast<QRgb>(run.format.trueColor) | 0xFF000000u);
        else if (run.format.colorIndex > 0)
            shown.color = DrawColor::index(run.format.colorIndex);
        const QTransform toWorld = planeOf(run.frame) * context.toWorld;
        fill(m_glyphs.line(m_metrics.layout(run.characters, run.fonts, run.height), run.xScale, run.yScale,
                           run.oblique),
             toWorld, shown);
        // Rules are drawn continuous even when the text entity has a dashed line type. They run
        // from 0 to the run's width in its own frame, so they turn and scale with the glyphs, and
        // each takes a unit of the budget.
        shown.pattern = -1;
        for (const double at : run.rules()) {
            QPainterPath rule(QPointF(0, at));
            rule.lineTo(run.width, at);
            stroke(rule, toWorld, shown);
        }
    }
}

} // namespace kelto::drawkit
