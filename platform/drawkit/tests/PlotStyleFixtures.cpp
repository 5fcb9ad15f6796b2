/*
 * Builds plot style files in memory for the tests: a text header, three little-endian words and
 * the zlib-compressed body. The last two words are the body's length before and after compression,
 * so the body has to be compressed before the header can be put together.
 */
#include "PlotStyleFixtures.h"

#include <zlib.h>

#include <cstdint>

namespace kelto::drawkit::test {

namespace {

std::string compressed(const std::string& text)
{
    // compressBound gives the room needed at worst. compress then overwrites size with the length
    // really used, and the string is cut down to it.
    uLongf size = compressBound(uLong(text.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             uLong(text.size()));
    packed.resize(size);
    return packed;
}

} // namespace

std::string littleEndianWord(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string plotStyleFile(const std::string& kind, const std::string& body)
{
    const std::string packed = compressed(body);
    return "PIAFILEVERSION_2.0," + kind + ",compress\r\npmzlibcodec" + littleEndianWord(0) +
           littleEndianWord(std::uint32_t(body.size())) + littleEndianWord(std::uint32_t(packed.size())) + packed;
}

std::string colorDependentBody(int styles, int greyIndex)
{
    std::string body = "plot_style{\n";
    for (int i = 0; i < styles; ++i) {
        // Groups are numbered from 0 and names from 1, so group 0 is "Color_1". The default
        // greyIndex of 0 therefore matches no style.
        body += " " + std::to_string(i) + "{\n  name=\"Color_" + std::to_string(i + 1) + "\n";
        if (i + 1 == greyIndex)
            body += "  color_policy=3\n";
        body += " }\n";
    }
    return body + "}\n";
}

} // namespace kelto::drawkit::test
