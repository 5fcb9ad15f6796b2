#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelto::drawkit {

// Conversions between the value texts of a DXF file and numbers. Reading
// tolerates the blanks some writers put around numbers; writing uses the
// shortest text that reads back to the same number.
namespace ValueText {

std::optional<double> toReal(std::string_view text);
std::optional<long long> toInteger(std::string_view text);
// Handles are hexadecimal; 0 and texts that are not hexadecimal give nullopt.
std::optional<std::uint64_t> toHandle(std::string_view text);

std::string fromReal(double value);
std::string fromInteger(long long value);
std::string fromHandle(std::uint64_t handle);

// The text with each line break (CR LF, CR or LF) turned into one blank: a
// value is one line of the file, and a break would end it and start pairs
// of its own.
std::string singleLine(std::string text);

std::string_view trimmed(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string upper(std::string_view text);

} // namespace ValueText
} // namespace kelto::drawkit
