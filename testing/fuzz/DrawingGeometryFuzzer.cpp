// What the drawing programs do with a drawing's geometry: measure every
// layout's extents, build its display list, and clone the model space's
// entities into a new drawing. Deeply nested blocks, arrays and damaged
// entities end in bounded work; a clone is whole or refused with a reason
// and nothing copied.
#include "FuzzCheck.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/render/DisplayBuilder.h"
#include "platform/drawkit/render/LayerTable.h"
#include "platform/drawkit/render/LinetypeTable.h"
#include "platform/drawkit/render/StandardFonts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::ObjectId;

namespace {

void drawLayouts(const Database& drawing)
{
    kelto::drawkit::TextMetrics& fonts = kelto::drawkit::StandardFonts::metrics();
    const kelto::drawkit::LayerTable layers(drawing);
    const kelto::drawkit::LinetypeTable linetypes(drawing);
    kelto::drawkit::DisplayBuilder builder(drawing, layers, linetypes, fonts);
    kelto::drawkit::EntityExtents extents(drawing, &fonts);
    for (ObjectId layout : drawing.layouts()) {
        const ObjectId block = drawing.layoutBlock(layout);
        extents.ofBlock(block);
        builder.build(block);
    }
}

void cloneModel(const Database& drawing)
{
    const auto target = Database::createNew("AC1018");
    const std::size_t blocksBefore = target->tableRecords("BLOCK_RECORD").size();
    kelto::drawkit::EntityCloner cloner(drawing, *target, kelto::drawkit::DuplicateRecords::KeepExisting);
    DrawingError error;
    const auto clones = cloner.clone(drawing.entities(drawing.modelSpace()), target->modelSpace(), &error);
    const bool refused = std::any_of(clones.begin(), clones.end(), [](ObjectId id) { return id.isNull(); });
    fuzzCheck(!refused || !error.message.empty(), "a refused clone says why");
    if (error.message.find("nest deeper") != std::string::npos)
        fuzzCheck(target->tableRecords("BLOCK_RECORD").size() == blocksBefore &&
                      target->entities(target->modelSpace()).empty(),
                  "blocks nested too deep copy nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrawingError error;
    const auto drawing = Database::readText(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!drawing)
        return 0;
    drawLayouts(*drawing);
    cloneModel(*drawing);
    return 0;
}
