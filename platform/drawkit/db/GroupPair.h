#pragma once
#include <cstdint>
#include <string>

namespace kelto::drawkit {

// One group of a DXF file: the group code and its value exactly as the file
// spells it (no trimming, no number parsing), so that writing it back gives the
// same bytes. `codeLine` is 0 when the code line has the file's usual layout;
// otherwise it is the 1-based index of the code line's own text, kept by the
// database that read it.
struct GroupPair {
    int code = 0;
    std::uint32_t codeLine = 0;
    std::string value;

    GroupPair() = default;
    GroupPair(int groupCode, std::string text) : code(groupCode), value(std::move(text)) {}
};

} // namespace kelto::drawkit
