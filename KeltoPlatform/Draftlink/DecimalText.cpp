/*
 * Parses a leading number digit by digit, so that a value out of range stops at the limit and text
 * after the digits is ignored.
 */
#include "KeltoPlatform/Draftlink/DecimalText.h"

#include <algorithm>
#include <cctype>
#include <limits>

std::int32_t leadingDecimal(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    std::int64_t value = 0;
    // This is 2147483648, the magnitude of the smallest 32-bit number. Holding the value here
    // after each digit also keeps the 64-bit product from overflowing.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), kLimit);
    // "-9999999999" is held at 2147483648 and becomes -2147483648; without the sign it is lowered
    // by one to 2147483647.
    value = negative ? -value : std::min<std::int64_t>(value, kLimit - 1);
    return static_cast<std::int32_t>(value);
}
