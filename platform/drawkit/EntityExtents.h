#pragma once
#include "platform/drawkit/Extents.h"
#include "platform/drawkit/ObjectId.h"

#include <functional>
#include <string_view>
#include <unordered_map>

namespace kelto::drawkit {

class Database;
class DbObject;
class TextMetrics;

// The geometric extents of entities in world coordinates: curves with their
// arcs and bulges, texts placed and measured as they are drawn (from the
// text metrics when given, else an estimate of 0.7 height per character),
// multiline texts with their wrapped lines, block references (arrayed ones
// too) with their transformed block contents and attributes, dimensions with their
// blocks. Entities of kinds without geometry, or unknown ones, give an empty
// box. Block contents are measured once and remembered.
class EntityExtents {
public:
    explicit EntityExtents(const Database& database, TextMetrics* metrics = nullptr);

    Extents of(ObjectId entity);
    Extents ofBlock(ObjectId blockRecord);

private:
    using Measure = void (EntityExtents::*)(const DbObject&, Extents&);
    void hatch(const DbObject& entity, Extents& box);
    void circle(const DbObject& entity, Extents& box);
    void ellipse(const DbObject& entity, Extents& box);
    void lightPolyline(const DbObject& entity, Extents& box);
    void polyline(const DbObject& entity, Extents& box);
    void text(const DbObject& entity, Extents& box);
    void multilineText(const DbObject& entity, Extents& box);
    void blockReference(const DbObject& entity, Extents& box);
    void dimension(const DbObject& entity, Extents& box);
    void corners(const DbObject& entity, Extents& box);
    void allPoints(const DbObject& entity, Extents& box);
    void image(const DbObject& entity, Extents& box);
    void viewport(const DbObject& entity, Extents& box);
    double measuredWidth(const DbObject& entity, std::string_view text, double height, double widthFactor);

    const Database& m_database;
    TextMetrics* m_metrics;
    std::unordered_map<ObjectId, Extents> m_blocks;
};

} // namespace kelto::drawkit
