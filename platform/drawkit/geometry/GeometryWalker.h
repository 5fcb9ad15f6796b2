#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;

// An affine map into world coordinates: world = origin + x * xAxis +
// y * yAxis + z * zAxis.
struct Placement {
    Point3 xAxis{1, 0, 0};
    Point3 yAxis{0, 1, 0};
    Point3 zAxis{0, 0, 1};
    Point3 origin;

    Point3 map(const Point3& point) const;
    // This placement followed by `outer`.
    Placement then(const Placement& outer) const;
};

// The one reading of where an entity lies and whether it shows, shared by
// the extents, the screen, the PDF and the cloner, so that they cannot
// disagree: the arbitrary axis rule of the DXF format, the placements of a
// block reference's copies (arrayed ones too), the nesting limit of blocks
// in blocks and the visibility rule.
//
// Blocks nest at most kDeepestNesting levels below the block walked; what
// lies deeper is left out of what is drawn and measured, and a clone of
// entities whose blocks nest deeper is refused. A drawing is outside input,
// so an array yields at most kMostArrayCopies copies.
class GeometryWalker {
public:
    static constexpr int kDeepestNesting = 64;
    static constexpr long long kMostArrayCopies = 10000;

    explicit GeometryWalker(const Database& database);

    // An entity shows unless it is flagged invisible, its own layer is
    // frozen or the layer it shows on is off. Inside a block reference an
    // entity on layer "0" shows on the reference's layer: `zeroOff` says
    // whether that layer is off (layerZeroOffInside of the reference),
    // while only its own layer's freezing hides it. A reference (or a
    // dimension) on a layer that is off still shows what its block holds
    // on layers of their own, as the drawing programs show it; a frozen
    // layer hides the reference whole.
    // An attribute flagged invisible does not show either, nor does an
    // attribute definition inside a block unless it is constant (the
    // others become the references' attributes).
    bool isShown(const DbObject& entity, bool insideReference, bool zeroOff = false) const;
    // Whether what a reference's block holds on layer "0" (and its
    // attributes on "0") shows on a layer that is off: the reference's own
    // layer, or, for a reference on "0" inside another, what that one
    // passed down as `zeroOff`.
    bool layerZeroOffInside(const DbObject& reference, bool insideReference, bool zeroOff) const;
    // The layer record whose freezing hides an entity: its own layer
    // ("0" when it names none), also for "0" inside a block; null when the
    // drawing has no such layer.
    ObjectId freezingLayer(const DbObject& entity) const;
    // Whether an entity that sits on `layers` (the freezing layers of the
    // references it lies in, outermost first, then its own) is hidden in a
    // view that freezes `frozenInView` besides the layers frozen
    // everywhere: a paper viewport's own frozen layers hide the same way.
    bool hidesLayers(const std::vector<ObjectId>& layers, const std::unordered_set<ObjectId>& frozenInView) const;
    // The raw text a text, attribute or attribute definition shows: a
    // definition standing alone shows its tag, inside a block its value.
    static std::string_view shownText(const DbObject& entity, bool insideReference);

    // An entity's own coordinate system (normal and elevation) in its
    // block's coordinates.
    static Placement objectAxes(const Point3& normal, double elevation = 0.0);
    // The block a reference or a dimension shows; null for other entities.
    ObjectId shownBlock(const DbObject& entity) const;
    // Where among an entity's pairs the name of the block it shows lies:
    // the pair shownBlock reads, whether or not the drawing defines the
    // block; none for entities that show no block.
    std::optional<std::size_t> shownBlockPair(const DbObject& entity) const;
    // Calls `copy` with every copy of the block a reference shows: the map
    // from the block's coordinates (its base point taken off) to those the
    // reference lies in. Stops early when `copy` returns false.
    // `shownBlock` is the reference's (from shownBlock).
    template <class Copy>
    void forEachCopy(const DbObject& reference, ObjectId shownBlock, Copy&& copy) const
    {
        const Array array = arrayOf(reference, shownBlock);
        for (long long row = 0; row < array.rows; ++row) {
            for (long long column = 0; column < array.columns; ++column) {
                if (!copy(array.copyAt(column, row)))
                    return;
            }
        }
    }
    // Calls `copy` with the copies at the corners of a reference's array
    // (the one copy of a plain reference): copies step along rows and
    // columns, so every point of every copy lies within the box of the same
    // point's corner copies, and these bound the whole array.
    template <class Copy>
    void forEachCornerCopy(const DbObject& reference, ObjectId shownBlock, Copy&& copy) const
    {
        const Array array = arrayOf(reference, shownBlock);
        for (const long long row : {0LL, array.rows - 1}) {
            for (const long long column : {0LL, array.columns - 1})
                copy(array.copyAt(column, row));
        }
    }
    // Whether the blocks that `entities` show, and the blocks those show in
    // turn, nest at most kDeepestNesting levels deep. A block that shows
    // itself (directly or further down) counts once.
    bool nestsWithinLimit(const std::vector<ObjectId>& entities) const;

private:
    // A reference's copies: each is the block scaled, moved to its cell of
    // the array and placed by `placed`.
    struct Array {
        Point3 base;
        Point3 scale{1, 1, 1};
        Point3 spacing;
        long long columns = 1;
        long long rows = 1;
        Placement placed;
        Placement copyAt(long long column, long long row) const;
    };
    Array arrayOf(const DbObject& reference, ObjectId shownBlock) const;
    struct LayerState {
        ObjectId id;
        bool off = false;
        bool frozen = false;
    };
    const LayerState& layerState(std::string_view rawName) const;
    // The layer state of an entity's own layer, "0" when it names none.
    const LayerState& ownLayer(const DbObject& entity) const;
    // Frozen everywhere, or in the view whose own frozen layers
    // `frozenInView` names (null: only the layers frozen everywhere count).
    static bool isFrozen(const LayerState& layer, const std::unordered_set<ObjectId>* frozenInView);
    int blockHeight(ObjectId record, std::unordered_map<ObjectId, int>& heights) const;
    ObjectId blockNamed(std::string_view rawName) const;

    const Database& m_database;
    std::unordered_map<std::string, LayerState> m_layers;
    std::unordered_map<ObjectId, const LayerState*> m_layerRecords;
    // By the raw names entities use; found without a copy of the name.
    mutable std::map<std::string, const LayerState*, std::less<>> m_layerNames;
    LayerState m_plain;
    // Blocks by upper-case name, and by the raw names references use.
    mutable std::unordered_map<std::string, ObjectId> m_blockIndex;
    mutable std::map<std::string, ObjectId, std::less<>> m_blockNames;
};

} // namespace kelto::drawkit
