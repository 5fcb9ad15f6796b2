/*
 * Measures an entity or a block by descending through the blocks it shows. measure boxes one
 * entity: curves first, then text runs, then the two types that show a block, whose handlers call
 * contents one level deeper; contents in turn unites what measure gives for the block's entities.
 * Boxes of blocks stay in m_blocks as long as the object lives, so a block changed after it was
 * measured needs a new EntityExtents.
 */
#include "platform/drawkit/geometry/EntityExtents.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/geometry/CurveMaker.h"
#include "platform/drawkit/geometry/GeometryWalker.h"
#include "platform/drawkit/text/TextRunMaker.h"

namespace kelto::drawkit {

EntityExtents::EntityExtents(const Database& database, TextMetrics* metrics)
    : m_database(database)
    , m_walker(std::make_unique<GeometryWalker>(database))
    , m_curves(std::make_unique<CurveMaker>(database))
    , m_texts(std::make_unique<TextRunMaker>(database, metrics))
{
}

EntityExtents::~EntityExtents() = default;

Extents EntityExtents::of(ObjectId id)
{
    return measure(id, 0, false);
}

Extents EntityExtents::ofBlock(ObjectId record)
{
    // Depth 0 treats the block's entities as standing alone, so those on layer "0" follow that
    // layer's own state.
    return contents(record, 0, false);
}

Extents EntityExtents::measure(ObjectId id, int depth, bool zeroOff)
{
    static const std::unordered_map<std::string_view, Measure> kMeasures = {
        {"INSERT", &EntityExtents::blockReference},
        {"DIMENSION", &EntityExtents::dimension},
    };
    Extents box;
    const DbObject* entity = m_database.object(id);
    if (!entity || entity->isErased() || !m_walker->isShown(*entity, depth > 0, zeroOff))
        return box;
    if (CurveMaker::makes(entity->type())) {
        for (const Curve& curve : m_curves->of(*entity))
            curve.addBoundsTo(box);
        return box;
    }
    if (TextRunMaker::makes(entity->type())) {
        for (const TextRun& run : m_texts->of(*entity, depth > 0))
            run.addBoundsTo(box);
        return box;
    }
    const auto found = kMeasures.find(entity->type());
    if (found != kMeasures.end()) {
        // The handlers take their level from these members, so both must be set right before the
        // call.
        m_depth = depth;
        m_zeroOff = m_walker->layerZeroOffInside(*entity, depth > 0, zeroOff);
        (this->*(found->second))(*entity, box);
    }
    return box;
}

// What a block holds, `depth` levels below the block measured; remembered
// per level, since what lies below the nesting limit is left out.
Extents EntityExtents::contents(ObjectId record, int depth, bool zeroOff)
{
    // This test also ends the recursion of a block that shows itself: each round asks for a deeper
    // level, which the cache does not hold yet. Level 64 is still measured, level 65 is empty.
    if (depth > GeometryWalker::kDeepestNesting)
        return {};
    const BlockLevel key{record, depth, zeroOff};
    const auto known = m_blocks.find(key);
    if (known != m_blocks.end())
        return known->second;
    Extents box;
    for (ObjectId entity : m_database.entities(record))
        box.add(measure(entity, depth, zeroOff));
    m_blocks[key] = box;
    return box;
}

void EntityExtents::blockReference(const DbObject& entity, Extents& box)
{
    // Copied first, because contents comes back through measure, which may overwrite both members
    // before the attributes are measured.
    const int depth = m_depth;
    const bool zeroOff = m_zeroOff;
    const ObjectId record = m_walker->shownBlock(entity);
    const Extents inside = contents(record, depth + 1, zeroOff);
    if (!inside.isEmpty()) {
        const Point3& lo = inside.minimum();
        const Point3& hi = inside.maximum();
        m_walker->forEachCornerCopy(entity, record, [&](const Placement& copy) {
            // The bits of `corner` pick the high or low side per axis: 5 takes hi.x, lo.y and
            // hi.z. A turned copy can have its extreme at any of the eight. The result bounds the
            // turned box, not the shapes in it: a circle of radius 1 turned by 45 degrees counts
            // as about 1.414 wide to each side.
            for (int corner = 0; corner < 8; ++corner)
                box.add(copy.map({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
        });
    }
    // Attributes lie where they are, on the reference's layer when on "0".
    for (ObjectId attribute : entity.children())
        box.add(measure(attribute, depth + 1, zeroOff));
}

void EntityExtents::dimension(const DbObject& entity, Extents& box)
{
    // No placement is applied: the block's box is taken as already lying in the coordinates around
    // the dimension.
    box.add(contents(m_walker->shownBlock(entity), m_depth + 1, m_zeroOff));
}

} // namespace kelto::drawkit
