/*
 * Converts value texts to numbers and back with the locale-independent `from_chars` and
 * `to_chars`, so a decimal comma in the user's locale changes nothing. The readers trim first and
 * then demand that the whole rest is the number; anything else gives nullopt, not a partial value.
 */
#include "platform/drawkit/db/ValueText.h"

#include <cctype>
#include <charconv>

namespace kelto::drawkit::ValueText {

std::string_view trimmed(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string singleLine(std::string text)
{
    if (text.find_first_of("\r\n") == std::string::npos)
        return text;
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Skipping the LF of a CR LF pair makes it one blank: "a\r\nb" becomes "a b", while
        // "a\n\nb" keeps two blanks.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        line += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return line;
}

std::optional<double> toReal(std::string_view text)
{
    text = trimmed(text);
    // `from_chars` does not accept a leading plus sign, so it is taken off here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing `end` with the end of the text refuses trailing characters: "12abc" parses as 12
    // but stops early.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<long long> toInteger(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for long long sets `ec` and gives nullopt, and so does "1.5", where
    // parsing stops at the point.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> toHandle(std::string_view text)
{
    text = trimmed(text);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value == 0)
        return std::nullopt;
    return value;
}

std::string fromReal(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // A whole number gets a decimal part so that it reads as a real: 5 gives "5.0", while "2.5"
    // and "1e+30" stay. The "n" keeps "inf" and "nan" from getting a suffix.
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

std::string fromInteger(long long value)
{
    return std::to_string(value);
}

std::string fromHandle(std::uint64_t handle)
{
    // A 64-bit value has at most 16 hexadecimal digits, so the buffer suffices and `ec` needs no
    // check.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, handle, 16);
    std::string text(buffer, end);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters for UTF-8 bytes: `toupper` is undefined for negative values, which a
        // signed char above 127 would give.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

} // namespace kelto::drawkit::ValueText
