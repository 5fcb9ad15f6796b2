// Plot style table files, as the drawing kit reads them: refused with a
// reason, or a table whose styles keep the ranges the kit relies on.
#include "FuzzCheck.h"

#include "platform/drawkit/plot/PlotStyleFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using kelto::drawkit::DrawingError;
using kelto::drawkit::PlotStyle;
using kelto::drawkit::PlotStyleFile;
using kelto::drawkit::PlotStyleTable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrawingError error;
    const auto table = PlotStyleFile::read(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!table) {
        fuzzCheck(!error.message.empty(), "a refused table says why");
        return 0;
    }
    fuzzCheck(!table->styles().empty(), "a table holds styles");
    if (table->kind() == PlotStyleTable::Kind::ColorDependent)
        fuzzCheck(table->styles().size() == PlotStyleTable::kColorStyles, "a colour table has a style per index");
    for (const PlotStyle& style : table->styles()) {
        fuzzCheck(style.screening >= 0 && style.screening <= 100, "screening within 0 to 100");
        fuzzCheck(!style.color || *style.color <= 0xFFFFFF, "colours are 24-bit");
    }
    return 0;
}
