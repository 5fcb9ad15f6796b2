#pragma once
#include <cstdint>
#include <string>

namespace kelto::drawkit::test {

// A plot style table file around a body written by hand ("CTBVER1" or
// "STBVER1"), in the file form the kit reads.
// A 32-bit word as the file form writes it.
std::string littleEndianWord(std::uint32_t value);
std::string plotStyleFile(const std::string& kind, const std::string& body);
// The body of a colour-dependent table of `styles` styles that keep the
// object's colour; the style of colour index `greyIndex` (when one) plots in greys.
std::string colorDependentBody(int styles, int greyIndex = 0);

} // namespace kelto::drawkit::test
