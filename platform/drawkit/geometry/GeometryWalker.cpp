/*
 * Decides whether an entity shows, which block it shows and where the copies of that block land.
 * The constructor reads the layer table once, and the visibility methods work from that snapshot;
 * blocks are indexed by name at the first lookup. arrayOf gathers a reference's data, and copyAt
 * turns it into the map of one cell. Name lookups fill mutable caches inside const methods, so
 * threads sharing a walker must take turns, and changed layers or block names need a new walker.
 */
#include "platform/drawkit/geometry/GeometryWalker.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/Angles.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

constexpr std::string_view kLayerRecord = "AcDbLayerTableRecord";
constexpr std::string_view kReference = "AcDbBlockReference";
// An arrayed reference (MINSERT) names its data with a subclass of its own.
constexpr std::string_view kArrayReference = "AcDbMInsertBlock";
constexpr std::string_view kAttribute = "AcDbAttribute";
constexpr std::string_view kDefinition = "AcDbAttributeDefinition";
constexpr long long kInvisibleAttribute = 1;
constexpr long long kConstantAttribute = 2;

Point3 unitOrZAxis(const Point3& v)
{
    const double size = length(v);
    return size > 0.0 ? v * (1.0 / size) : Point3{0, 0, 1};
}

std::string_view referenceSubclass(const DbObject& reference)
{
    return reference.has(2, kReference) ? kReference : kArrayReference;
}

} // namespace

std::string_view GeometryWalker::shownText(const DbObject& entity, bool insideReference)
{
    return entity.isType("ATTDEF") && !insideReference ? entity.value(2, kDefinition) : entity.value(1, "AcDbText");
}

Point3 Placement::map(const Point3& p) const
{
    return origin + xAxis * p.x + yAxis * p.y + zAxis * p.z;
}

// Axes are directions, so they are turned without the outer origin; only this origin goes through
// the full map. With an outer scale of 2 and origin (5,0,0), an origin of (1,0,0) becomes (7,0,0)
// and the x axis (2,0,0).
Placement Placement::then(const Placement& outer) const
{
    const auto turn = [&outer](const Point3& v) { return outer.xAxis * v.x + outer.yAxis * v.y + outer.zAxis * v.z; };
    return {turn(xAxis), turn(yAxis), turn(zAxis), outer.map(origin)};
}

GeometryWalker::GeometryWalker(const Database& database) : m_database(database)
{
    for (ObjectId record : database.tableRecords("LAYER")) {
        const DbObject* layer = database.object(record);
        if (!layer)
            continue;
        LayerState state;
        state.id = record;
        // A negative colour number marks a layer that is off; a missing one counts as 7, so the
        // layer is on.
        state.off = layer->integer(62, kLayerRecord).value_or(7) < 0;
        state.frozen = (layer->integer(70, kLayerRecord).value_or(0) & 1) != 0;
        // Of layers whose names differ only in case the first wins, and only its record enters
        // m_layerRecords. The pointer kept there stays valid as m_layers grows, since an
        // unordered_map does not move its elements when it rehashes.
        const auto [stored, added] = m_layers.emplace(ValueText::upper(database.recordName(record)), state);
        if (added)
            m_layerRecords.emplace(record, &stored->second);
    }
}

const GeometryWalker::LayerState& GeometryWalker::layerState(std::string_view rawName) const
{
    const auto known = m_layerNames.find(rawName);
    if (known != m_layerNames.end())
        return *known->second;
    const auto found = m_layers.find(ValueText::upper(m_database.decodeText(rawName)));
    // A name the drawing does not define gets m_plain, neither off nor frozen. That answer is
    // cached as well, so the name is decoded once.
    const LayerState* state = found != m_layers.end() ? &found->second : &m_plain;
    m_layerNames.emplace(std::string(rawName), state);
    return *state;
}

const GeometryWalker::LayerState& GeometryWalker::ownLayer(const DbObject& entity) const
{
    const std::string_view name = entity.value(8);
    return layerState(name.empty() ? std::string_view("0") : name);
}

bool GeometryWalker::isFrozen(const LayerState& layer, const std::unordered_set<ObjectId>* frozenInView)
{
    return layer.frozen || (frozenInView && frozenInView->count(layer.id) != 0);
}

ObjectId GeometryWalker::freezingLayer(const DbObject& entity) const
{
    return ownLayer(entity).id;
}

bool GeometryWalker::hidesLayers(const std::vector<ObjectId>& layers,
                                 const std::unordered_set<ObjectId>& frozenInView) const
{
    return std::any_of(layers.begin(), layers.end(), [&](ObjectId id) {
        const auto found = m_layerRecords.find(id);
        // An id without an entry, such as the null one freezingLayer gives for an undefined layer,
        // hides nothing.
        return found != m_layerRecords.end() && isFrozen(*found->second, &frozenInView);
    });
}

bool GeometryWalker::isShown(const DbObject& entity, bool insideReference, bool zeroOff) const
{
    if (entity.integer(60).value_or(0) != 0)
        return false;
    const bool definition = entity.isType("ATTDEF");
    if (definition || entity.isType("ATTRIB")) {
        const long long flags = entity.integer(70, definition ? kDefinition : kAttribute).value_or(0);
        if ((flags & kInvisibleAttribute) != 0 || (definition && insideReference && (flags & kConstantAttribute) == 0))
            return false;
    }
    if (isFrozen(ownLayer(entity), nullptr))
        return false;
    // An entity that names a block passes even with its layer off, so that callers go on to the
    // block's contents; layerZeroOffInside then tells them to hide what lies there on "0".
    return !layerZeroOffInside(entity, insideReference, zeroOff) || shownBlockPair(entity).has_value();
}

bool GeometryWalker::layerZeroOffInside(const DbObject& reference, bool insideReference, bool zeroOff) const
{
    const std::string_view name = reference.value(8);
    const bool onZero = name.empty() || name == "0";
    // A reference on a layer that is off gives true; one nested in it on "0" hands the same true
    // down, while one on another layer starts afresh from that layer's state.
    return onZero && insideReference ? zeroOff : ownLayer(reference).off;
}

Placement GeometryWalker::objectAxes(const Point3& normal, double elevation)
{
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // Written as a negation so that a NaN length is caught along with zero; both give the plain
    // axes, and the elevation is dropped.
    if (!(length > 0.0))
        return {};
    const Point3 n = normal * (1.0 / length);
    // Gives exact axes for the common upright normal, free of rounding. The sign test matters: a
    // normal of (0,0,-1) must go on to the general rule, which mirrors x.
    if (std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z > 0)
        return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, elevation}};
    constexpr double kLimit = 1.0 / 64.0;
    // Near the z axis a cross product with z would all but vanish, so y is used there. For the
    // normal (0,0,-1) this gives an x axis of (-1,0,0) and, below, a y axis of (0,1,0).
    const Point3 ax = unitOrZAxis(std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n));
    const Point3 ay = unitOrZAxis(cross(n, ax));
    return {ax, ay, n, n * elevation};
}

ObjectId GeometryWalker::shownBlock(const DbObject& entity) const
{
    const auto pair = shownBlockPair(entity);
    return pair ? blockNamed(entity.pairs()[*pair].value) : ObjectId();
}

std::optional<std::size_t> GeometryWalker::shownBlockPair(const DbObject& entity) const
{
    if (entity.isType("INSERT"))
        return entity.find(2, referenceSubclass(entity));
    if (entity.isType("DIMENSION"))
        return entity.find(2);
    return std::nullopt;
}

ObjectId GeometryWalker::blockNamed(std::string_view rawName) const
{
    if (const auto known = m_blockNames.find(rawName); known != m_blockNames.end())
        return known->second;
    if (m_blockIndex.empty()) {
        for (ObjectId record : m_database.tableRecords("BLOCK_RECORD"))
            m_blockIndex.emplace(ValueText::upper(m_database.recordName(record)), record);
    }
    const auto found = m_blockIndex.find(ValueText::upper(m_database.decodeText(rawName)));
    const ObjectId record = found != m_blockIndex.end() ? found->second : ObjectId();
    // Names without a block are remembered too, as null.
    m_blockNames.emplace(std::string(rawName), record);
    return record;
}

GeometryWalker::Array GeometryWalker::arrayOf(const DbObject& reference, ObjectId shownBlock) const
{
    const std::string_view subclass = referenceSubclass(reference);
    Array array;
    const DbObject* begin = m_database.object(m_database.blockBegin(shownBlock));
    array.base = begin ? begin->point(10).value_or(Point3{}) : Point3{};
    array.scale = {reference.real(41, subclass).value_or(1.0), reference.real(42, subclass).value_or(1.0),
                   reference.real(43, subclass).value_or(1.0)};
    array.spacing = {reference.real(44, subclass).value_or(0.0), reference.real(45, subclass).value_or(0.0), 0.0};
    // Columns are limited first because they divide the limit for the rows: 300 columns leave at
    // most 33 rows, 9900 copies in all. With columns between 1 and 10000 the quotient is at least
    // 1, so the second clamp has a valid range. Counts of zero or less become 1.
    array.columns = std::clamp<long long>(reference.integer(70, subclass).value_or(1), 1, kMostArrayCopies);
    array.rows = std::clamp<long long>(reference.integer(71, subclass).value_or(1), 1, kMostArrayCopies / array.columns);
    const double rotation = reference.real(50, subclass).value_or(0.0) * kDegree;
    const Point3 position = reference.point(10, subclass).value_or(Point3{});
    const Placement turned{{std::cos(rotation), std::sin(rotation), 0},
                           {-std::sin(rotation), std::cos(rotation), 0},
                           {0, 0, 1},
                           position};
    // The rotation and the insertion point apply first, then the axes of the normal, so the point
    // is read in the reference's own axes: (3,2,0) under the normal (0,0,-1) lands at (-3,2,0).
    array.placed = turned.then(objectAxes(reference.point(210).value_or(Point3{0, 0, 1})));
    return array;
}

Placement GeometryWalker::Array::copyAt(long long column, long long row) const
{
    // The base point is scaled before it is taken off, but the spacing is not scaled. With base 1,
    // scale 2 and spacing 10 in x, column 3 is offset by -2 + 30 = 28, so the base point lands at
    // 2 + 28 = 30. Rotation comes later, in `placed`, and so turns the whole grid.
    const Placement cell{{scale.x, 0, 0},
                         {0, scale.y, 0},
                         {0, 0, scale.z},
                         {-base.x * scale.x + column * spacing.x, -base.y * scale.y + row * spacing.y, -base.z * scale.z}};
    return cell.then(placed);
}

bool GeometryWalker::nestsWithinLimit(const std::vector<ObjectId>& entities) const
{
    // Shared by all the entities, so a block they have in common is walked once.
    std::unordered_map<ObjectId, int> heights;
    for (ObjectId id : entities) {
        const DbObject* entity = m_database.object(id);
        const ObjectId record = entity ? shownBlock(*entity) : ObjectId();
        if (!record.isNull() && blockHeight(record, heights) > kDeepestNesting)
            return false;
    }
    return true;
}

// The levels of blocks below and including `record`, found without
// recursion; counting stops once the levels pass the limit, so what it
// remembers then only says "too deep". `heights` remembers finished blocks, and holds 0 for those on the
// way down, so a block that shows itself adds nothing.
int GeometryWalker::blockHeight(ObjectId record, std::unordered_map<ObjectId, int>& heights) const
{
    struct Step {
        ObjectId record;
        std::vector<ObjectId> entities;
        std::size_t next = 0;
        int below = 0;
    };
    if (const auto known = heights.find(record); known != heights.end())
        return known->second;
    std::vector<Step> path;
    heights[record] = 0;
    path.push_back({record, m_database.entities(record)});
    int finished = 0;
    while (!path.empty()) {
        Step& step = path.back();
        // A block is done when its entities run out or when what lies below is already too deep;
        // its height is one more than the highest block below it.
        if (step.next == step.entities.size() || step.below > kDeepestNesting) {
            finished = step.below + 1;
            heights[step.record] = finished;
            path.pop_back();
            if (!path.empty())
                path.back().below = std::max(path.back().below, finished);
            continue;
        }
        const DbObject* entity = m_database.object(step.entities[step.next++]);
        const ObjectId inner = entity && !entity->isErased() ? shownBlock(*entity) : ObjectId();
        if (inner.isNull())
            continue;
        if (const auto known = heights.find(inner); known != heights.end()) {
            step.below = std::max(step.below, known->second);
            continue;
        }
        // With 64 blocks on the path, another would be the 65th level. Setting `below` to 64 gives
        // this block a height of 65, and the blocks above it then stop early as well.
        if (path.size() >= static_cast<std::size_t>(kDeepestNesting)) {
            step.below = kDeepestNesting;
            continue;
        }
        heights[inner] = 0;
        // push_back may move the steps, so `step` must not be used after this line.
        path.push_back({inner, m_database.entities(inner)});
    }
    // The last block to finish is `record` itself, so this is its height.
    return finished;
}

} // namespace kelto::drawkit
