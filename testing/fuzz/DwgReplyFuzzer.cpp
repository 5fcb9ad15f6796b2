// The DWG reader's JSON, as the drawing kit checks and builds it: refused with
// a reason, or built into a drawing that writes and reads back.
#include "FuzzCheck.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgDrawingBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::drawkit::DwgDrawingBuilder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DrawingError error;
    const auto drawing = DwgDrawingBuilder::build(text, &error);
    if (!drawing) {
        fuzzCheck(!error.message.empty(), "a refused reply says why");
        return 0;
    }
    const std::string written = drawing->writeText();
    DrawingError reread;
    const auto again = Database::readText(written, &reread);
    fuzzCheck(again != nullptr, "a built drawing reads back");
    fuzzCheck(again->writeText() == written, "a built drawing writes back byte for byte");
    return 0;
}
