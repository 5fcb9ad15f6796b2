#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Extents.h"

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace kelto::drawkit {

class Database;
class DbObject;
class CurveMaker;
class GeometryWalker;
class TextMetrics;
class TextRunMaker;

// The geometric extents of entities in world coordinates: the bounds of the
// curves CurveMaker makes and of the text runs TextRunMaker makes (from the
// text metrics when given), which are the ones drawn; block references
// (arrayed ones too) with their transformed block contents and attributes,
// dimensions with their blocks. Entities of kinds without geometry, or
// unknown ones, give an empty box. Only what is drawn counts: entities that
// do not show (GeometryWalker's visibility rule) and what lies below its
// nesting limit give nothing. Block contents are measured once per level and
// remembered.
class EntityExtents {
public:
    explicit EntityExtents(const Database& database, TextMetrics* metrics = nullptr);
    ~EntityExtents();
    EntityExtents(const EntityExtents&) = delete;
    EntityExtents& operator=(const EntityExtents&) = delete;

    Extents of(ObjectId entity);
    Extents ofBlock(ObjectId blockRecord);

private:
    // A block as measured `depth` levels down, its layer "0" off or not.
    struct BlockLevel {
        ObjectId record;
        int depth;
        bool zeroOff;
        bool operator==(const BlockLevel& other) const
        {
            return record == other.record && depth == other.depth && zeroOff == other.zeroOff;
        }
    };
    struct BlockLevelHash {
        std::size_t operator()(const BlockLevel& key) const
        {
            return (std::hash<ObjectId>()(key.record) * 131 + static_cast<std::size_t>(key.depth)) * 2 +
                   (key.zeroOff ? 1 : 0);
        }
    };
    Extents measure(ObjectId entity, int depth, bool zeroOff);
    Extents contents(ObjectId blockRecord, int depth, bool zeroOff);
    using Measure = void (EntityExtents::*)(const DbObject&, Extents&);
    void blockReference(const DbObject& entity, Extents& box);
    void dimension(const DbObject& entity, Extents& box);

    const Database& m_database;
    std::unique_ptr<GeometryWalker> m_walker;
    std::unique_ptr<CurveMaker> m_curves;
    std::unique_ptr<TextRunMaker> m_texts;
    std::unordered_map<BlockLevel, Extents, BlockLevelHash> m_blocks;
    // Of the entity being measured.
    int m_depth = 0;
    bool m_zeroOff = false;
};

} // namespace kelto::drawkit
