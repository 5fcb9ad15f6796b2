/*
 * Builds drawings whose cost lies in depth or in number: long chains of blocks or dictionaries,
 * multiplied arrays, thousands of dimensions or lines. Each builder starts from newHostile(),
 * which supplies an empty drawing with one reviewer's markup layer, and puts its model space
 * entities on that layer. It then records the size the model space must measure, worked out from
 * its own constants and not by walking the drawing. A change to a constant or a coordinate
 * therefore has to keep width and height in step, since tests compare them with measured extents.
 */
#include "HostileDrawings.h"

#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/RecordFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "viewer/markup/MarkupLayers.h"

#include <algorithm>

using kelto::drawkit::Database;
using kelto::drawkit::ObjectId;
namespace EntityFactory = kelto::drawkit::EntityFactory;
namespace RecordFactory = kelto::drawkit::RecordFactory;
namespace ValueText = kelto::drawkit::ValueText;
using Pairs = std::vector<kelto::drawkit::GroupPair>;

namespace {

// The name comes from MarkupLayers itself, so the layer made here follows the naming that the
// merge and the removal go by.
std::string reviewerLayer()
{
    return MarkupLayers::layerName(QStringLiteral("node1")).toStdString();
}

Hostile newHostile()
{
    Hostile hostile;
    hostile.drawing = Database::createNew("AC1018");
    hostile.drawing->addLayer(reviewerLayer(), 1);
    return hostile;
}

EntityFactory::Look marks()
{
    return EntityFactory::Look(reviewerLayer(), 256);
}

} // namespace

// The blocks are made from the last to the first. The reference in B8000 names B8001, which is not
// created; like the other references between the blocks it has lost its marker.
Hostile chainWithoutSubclassMarkers()
{
    constexpr int kLevels = 8000;
    Hostile hostile = newHostile();
    Database& drawing = *hostile.drawing;
    for (int level = kLevels; level >= 1; --level) {
        const ObjectId block = drawing.createBlock("B" + std::to_string(level), {0, 0, 0});
        drawing.appendEntity(block, EntityFactory::line({}, {0, 0, 0}, {1, 0, 0}));
        Pairs reference = EntityFactory::blockReference({}, "B" + std::to_string(level + 1), {1, 0, 0}, {1, 1, 1}, 0);
        // Only the subclass marker goes; the block name and the insertion point stay among the
        // pairs. The model space's own reference, added after the loop, keeps its marker and so
        // does show B1.
        reference.erase(std::remove_if(reference.begin(), reference.end(), [](const kelto::drawkit::GroupPair& pair) {
                            return pair.code == 100 && pair.value == "AcDbBlockReference";
                        }),
                        reference.end());
        drawing.appendEntity(block, std::move(reference));
    }
    drawing.appendEntity(drawing.modelSpace(), EntityFactory::blockReference(marks(), "B1", {0, 0, 0}, {1, 1, 1}, 0));
    // The one line shown runs from (0, 0) to (1, 0), so the height keeps its default of 0.
    hostile.width = 1;
    return hostile;
}

Hostile ownedDictionaries(bool hardOwner)
{
    constexpr int kDictionaries = 100000;
    Hostile hostile = newHostile();
    Database& drawing = *hostile.drawing;
    const ObjectId line = drawing.appendEntity(drawing.modelSpace(), EntityFactory::line(marks(), {0, 0, 0}, {2, 1, 0}));
    ObjectId owner = drawing.ensureExtensionDictionary(line);
    // Each round hangs a new dictionary below the last one and then moves `owner` on to it. The
    // new object must exist before the owner's entry is written, because the entry stores its
    // handle.
    for (int i = 0; i < kDictionaries; ++i) {
        const std::uint64_t ownerHandle = drawing.object(owner)->handle();
        const ObjectId next = drawing.appendObject(RecordFactory::dictionary(hardOwner), ownerHandle);
        kelto::drawkit::DbObject* entries = drawing.openForChange(owner);
        // A dictionary entry is a name in group 3 followed by a handle, in group 360 for a hard
        // owner and 350 for a soft one.
        entries->insertPairs(entries->pairs().size(),
                             {{3, "NEXT"}, {hardOwner ? 360 : 350, ValueText::fromHandle(drawing.object(next)->handle())}});
        owner = next;
    }
    hostile.deepest = owner;
    // An erase is expected to follow hard ownership down to the last dictionary and to leave a
    // softly held chain alone.
    hostile.deepestGoesWithItsOwner = hardOwner;
    hostile.width = 2;
    hostile.height = 1;
    return hostile;
}

Hostile arrays()
{
    constexpr int kArrays = 1000;
    constexpr int kSide = 100;
    constexpr double kSpacing = 2;
    // Must stay larger than the height of one array, (100 - 1) * 2 = 198, so that the arrays do
    // not overlap.
    constexpr double kRowGap = 300;
    Hostile hostile = newHostile();
    Database& drawing = *hostile.drawing;
    const ObjectId cell = drawing.createBlock("CELL", {0, 0, 0});
    drawing.appendEntity(cell, EntityFactory::line({}, {0, 0, 0}, {1, 0, 0}));
    const ObjectId sheet = drawing.createBlock("SHEET", {0, 0, 0});
    for (int i = 0; i < kArrays; ++i) {
        Pairs array = EntityFactory::blockReference({}, "CELL", {0, i * kRowGap, 0}, {1, 1, 1}, 0);
        // A plain reference becomes an arrayed one by changing its subclass marker in place and
        // appending the column and row counts (70, 71) and spacings (44, 45). In all that makes
        // 1000 * 100 * 100 = 10 million lines from about a thousand entities.
        std::replace_if(array.begin(), array.end(), [](const kelto::drawkit::GroupPair& pair) {
            return pair.code == 100 && pair.value == "AcDbBlockReference";
        }, kelto::drawkit::GroupPair(100, "AcDbMInsertBlock"));
        array.insert(array.end(), {{70, std::to_string(kSide)}, {71, std::to_string(kSide)},
                                   {44, ValueText::fromReal(kSpacing)}, {45, ValueText::fromReal(kSpacing)}});
        drawing.appendEntity(sheet, std::move(array));
    }
    drawing.appendEntity(drawing.modelSpace(), EntityFactory::blockReference(marks(), "SHEET", {0, 0, 0}, {1, 1, 1}, 0));
    // The width is 99 * 2 + 1 = 199, the last column's line included. The height is 999 * 300 + 99
    // * 2 = 299898; the lines are flat and add nothing to it.
    hostile.width = (kSide - 1) * kSpacing + 1;
    hostile.height = (kArrays - 1) * kRowGap + (kSide - 1) * kSpacing;
    return hostile;
}

Hostile dimensions()
{
    constexpr int kDimensions = 2000;
    Hostile hostile = newHostile();
    Database& drawing = *hostile.drawing;
    for (int i = 1; i <= kDimensions; ++i) {
        const std::string name = "*D" + std::to_string(i);
        const ObjectId block = drawing.createBlock(name, {0, 0, 0});
        // The block's line joins the same two points that the dimension gives in groups 13/23 and
        // 14/24. The lines lie at y = 1 to 2000, so the height is 1999.
        drawing.appendEntity(block, EntityFactory::line({}, {0, double(i), 0}, {10, double(i), 0}));
        drawing.appendEntity(drawing.modelSpace(),
                             {{0, "DIMENSION"}, {100, "AcDbEntity"}, {8, reviewerLayer()}, {100, "AcDbDimension"},
                              {2, name}, {10, "10"}, {20, std::to_string(i)}, {30, "0"}, {70, "33"},
                              {100, "AcDbAlignedDimension"}, {13, "0"}, {23, std::to_string(i)}, {33, "0"},
                              {14, "10"}, {24, std::to_string(i)}, {34, "0"}});
    }
    hostile.width = 10;
    hostile.height = kDimensions - 1;
    return hostile;
}

Hostile manyLines(int megabytes)
{
    // A line of the model space takes about 130 bytes in the file.
    const long long lines = static_cast<long long>(megabytes) * 1024 * 1024 / 130;
    Hostile hostile = newHostile();
    Database& drawing = *hostile.drawing;
    const ObjectId model = drawing.modelSpace();
    for (long long i = 0; i < lines; ++i) {
        const double x = double(i % 1000);
        const double y = double(i / 1000);
        drawing.appendEntity(model, EntityFactory::line(marks(), {x, y, 0}, {x + 0.8, y + 0.6, 0}));
    }
    // One megabyte gives 1048576 / 130 = 8065 lines, so the last row starts at y = 8064 / 1000 = 8
    // and the size is 999.8 by 8.6. With fewer than 1000 lines the single row ends at its last
    // line. At least one line is assumed.
    hostile.width = lines >= 1000 ? 999.8 : double(lines - 1) + 0.8;
    hostile.height = double((lines - 1) / 1000) + 0.6;
    return hostile;
}
