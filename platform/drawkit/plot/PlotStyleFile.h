#pragma once
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/plot/PlotStyleTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelto::drawkit {

// Reads plot style tables in their usual file form: a 48-byte text header
// naming the version and the kind ("PIAFILEVERSION_2.0,CTBVER1,compress",
// "pmzlibcodec"; STBVER1 for a named table), three little-endian 32-bit words
// (a checksum, the body's length and the compressed length), then the body
// compressed with zlib. The body is text: "key=value" lines and "key{" ...
// "}" groups; each style lies in "plot_style{ N{ ... } }" with its name,
// colour, colour policy (1 dither, 2 grey scale), screening, and line
// weight (an entry of "custom_lineweight_table", 255 the object's own).
//
// A file is outside input: anything that does not follow this form, holds
// more than kLargestBody bytes of text, or gives a colour-dependent table
// other than 255 styles, is refused with the reason and the body line.
class PlotStyleFile {
public:
    static constexpr std::size_t kLargestBody = 4u << 20;
    static constexpr std::size_t kHeaderSize = 60;
    static constexpr int kObjectLineWeight = 255;

    static std::optional<PlotStyleTable> read(std::string_view bytes, DrawingError* error);
    static std::optional<PlotStyleTable> readFile(const std::string& path, DrawingError* error);
};

} // namespace kelto::drawkit
