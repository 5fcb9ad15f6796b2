// DXF drawings: read, walk what the drawing programs walk (blocks with their
// entities, layouts), write. A drawing that was only read must write back
// byte for byte.
#include "FuzzCheck.h"

#include "platform/drawkit/db/Database.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::ObjectId;

namespace {

void walk(const Database& drawing)
{
    drawing.version();
    drawing.headerPoint("$INSBASE");
    drawing.currentLayout();
    for (ObjectId layout : drawing.layouts())
        drawing.layoutBlock(layout);
    for (ObjectId record : drawing.tableRecords("BLOCK_RECORD")) {
        drawing.recordName(record);
        drawing.blockBegin(record);
        drawing.blockEnd(record);
        for (ObjectId entity : drawing.entities(record))
            drawing.ownerRecord(entity);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DrawingError error;
    const auto drawing = Database::readText(text, &error);
    if (!drawing) {
        fuzzCheck(!error.message.empty(), "a refused drawing says why");
        return 0;
    }
    walk(*drawing);
    fuzzCheck(drawing->writeText() == text, "a drawing only read writes back byte for byte");
    return 0;
}
