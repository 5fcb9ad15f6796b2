#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/render/Primitive.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <cstddef>
#include <functional>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

class QColor;
class QPainter;

namespace kelto::drawkit {

class PaintStyle;
class ViewTransform;

// The display cache of one block (model space or a paper layout): the
// primitives of every entity in world coordinates, grouped by entity with the
// entity's extents, so that a pan or zoom only culls and paints. Layers that
// views freeze on their own (paper viewports) are applied while painting, so
// that every viewport shares the model's one list; all else (layers off and
// frozen everywhere, colours, line types) is resolved when the list is built.
class DisplayList {
public:
    // How a box catches entities: wholly inside it (a window), or touching it
    // anywhere (a crossing window, a pick).
    enum class Reach { Inside, Touching };
    // Whether a primitive on a chain of layers (see layerChain) is hidden
    // in the view at hand; an empty rule hides none.
    using HiddenLayers = std::function<bool(const std::vector<ObjectId>& layers)>;

    // Building: primitives added between beginEntity and endEntity belong to
    // one entity, whose measured extents join theirs.
    void beginEntity(ObjectId id = {});
    void add(Primitive primitive);
    void endEntity(const QRectF& measured);
    // Chains of layers (those of the references an entity sits in, then its
    // own), which decide whether a view hides the primitive. Chain 0 is
    // empty; a longer chain is an existing one with a layer added.
    std::uint32_t layerChain(std::uint32_t chain, ObjectId layer);
    std::int32_t dashPattern(const std::vector<double>& pattern);
    // An image with the transform from its pixels (y down) to the world.
    std::int32_t placedImage(const QImage& image, const QTransform& placement);

    // The union of the extents of what a view shows; empty when it shows
    // nothing.
    QRectF extents(const HiddenLayers& hidden = {}) const;
    std::size_t entityCount() const { return m_entities.size(); }
    std::size_t primitiveCount() const { return m_primitives.size(); }

    // Paints what the view shows onto the painter's present coordinate system.
    void paint(QPainter& painter, const ViewTransform& view, const PaintStyle& style,
               const HiddenLayers& hidden) const;
    // Draws the curves and areas of the entities named over them, dashed in
    // one colour, to show they are chosen.
    void paintHighlight(QPainter& painter, const ViewTransform& view, const std::unordered_set<ObjectId>& ids,
                        const QColor& color) const;

    // The shown entities a world box catches, in drawing order.
    std::vector<ObjectId> entitiesIn(const QRectF& world, Reach reach, const HiddenLayers& hidden) const;

private:
    struct PlacedImage {
        QImage image;
        QTransform placement;
    };
    struct Entity {
        ObjectId id;
        QRectF bounds;
        std::size_t first;
        std::size_t end;
        bool endless;  // holds a line without end, which any box may meet
    };
    std::vector<bool> hiddenChains(const HiddenLayers& hidden) const;
    void paintOne(QPainter& painter, const Primitive& primitive, const ViewTransform& view,
                  const PaintStyle& style) const;
    void paintImage(QPainter& painter, const PlacedImage& placed, const PaintStyle& style) const;
    bool touches(const Entity& entity, const QRectF& world, const std::vector<bool>& hidden) const;

    std::vector<Primitive> m_primitives;
    std::vector<Entity> m_entities;
    std::vector<std::vector<ObjectId>> m_chains{{}};
    std::map<std::pair<std::uint32_t, ObjectId>, std::uint32_t> m_chainIndex;
    std::vector<std::vector<double>> m_patterns;
    std::map<std::vector<double>, std::int32_t> m_patternIndex;
    std::vector<PlacedImage> m_images;
    QRectF m_extents;
    std::size_t m_entityFirst = 0;
    ObjectId m_entityId;
    QRectF m_entityBounds;
    bool m_entityEndless = false;
};

} // namespace kelto::drawkit
