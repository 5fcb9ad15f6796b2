#include "platform/drawkit/text/TextCodec.h"

#include "platform/drawkit/db/ValueText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace kelto::drawkit {

namespace {

constexpr std::uint32_t kEscapedByteBase = 0xDC00;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool isAscii(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

std::string charsetOf(std::string_view codePage)
{
    const std::string page = ValueText::upper(ValueText::trimmed(codePage));
    if (page == "ANSI_936" || page == "GB2312")
        return "GBK";
    if (page == "ANSI_950" || page == "BIG5")
        return "BIG5";
    if (page.rfind("ANSI_", 0) == 0)
        return "CP" + page.substr(5);
    if (page.rfind("DOS", 0) == 0)
        return "CP" + page.substr(3);
    return "CP1252";
}

void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A byte that is not text: ASCII stays as it is (it is text in every code
// page the drawings use), any other byte becomes its escape code point.
void appendKeptByte(std::string& out, unsigned char byte)
{
    if (byte < 0x80)
        out += static_cast<char>(byte);
    else
        appendUtf8(out, kEscapedByteBase + byte);
}

// The byte that the escape code point at the start of `text` stands for.
std::optional<unsigned char> escapedByteAt(std::string_view text)
{
    if (text.size() < 3 || static_cast<unsigned char>(text[0]) != 0xED)
        return std::nullopt;
    const auto second = static_cast<unsigned char>(text[1]);
    const auto third = static_cast<unsigned char>(text[2]);
    if ((second != 0xB2 && second != 0xB3) || third < 0x80 || third > 0xBF)
        return std::nullopt;
    return static_cast<unsigned char>(0x80 | ((second & 0x01) << 6) | (third & 0x3F));
}

// Length of the well-formed UTF-8 sequence at the start of `text`; 0 when
// its first byte starts none (a stray, overlong, surrogate or cut sequence).
std::size_t wellFormedLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

std::string keepMalformedUtf8(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    while (!raw.empty()) {
        const std::size_t length = wellFormedLength(raw);
        if (length == 0) {
            appendKeptByte(out, static_cast<unsigned char>(raw[0]));
            raw.remove_prefix(1);
        } else {
            out.append(raw.data(), length);
            raw.remove_prefix(length);
        }
    }
    return out;
}

// Converts the code page to UTF-8; a byte sequence the code page does not
// define is kept byte by byte and converting goes on behind it.
std::string decodeCodePage(const std::string& charset, std::string_view raw)
{
    std::string out;
    const iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == kNoConverter) {
        for (unsigned char c : raw)
            appendKeptByte(out, c);
        return out;
    }
    std::string in(raw);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        const int reason = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result == static_cast<std::size_t>(-1) && reason != E2BIG) {
            appendKeptByte(out, static_cast<unsigned char>(*inPtr));
            ++inPtr;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return out;
}

// Gives every escape code point its byte back; the rest stays as it is.
std::string restoreEscapedBytes(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (const auto byte = escapedByteAt(utf8.substr(i))) {
            out += static_cast<char>(*byte);
            i += 3;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

// Length of the UTF-8 sequence starting with `lead`; 1 for stray bytes.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::uint32_t codePointOf(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead;
    std::uint32_t cp = lead & (0xFF >> (sequence.size() + 1));
    for (std::size_t i = 1; i < sequence.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return cp;
}

bool isSurrogate(std::uint32_t cp)
{
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// "\U+XXXX" escapes to their characters. An escape naming a surrogate stays
// text: decoded, it would read as a kept byte and change the value's bytes.
std::string replaceEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 7 <= text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') && text[i + 2] == '+') {
            std::uint32_t cp = 0;
            const char* first = text.data() + i + 3;
            const auto [end, ec] = std::from_chars(first, first + 4, cp, 16);
            if (ec == std::errc() && end == first + 4 && !isSurrogate(cp)) {
                appendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// One character in the code page, or nothing when the page has no spelling
// for it.
std::optional<std::string> convertCharacter(iconv_t converter, std::string_view sequence)
{
    std::string in(sequence);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[16];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (result == static_cast<std::size_t>(-1) || outPtr == buffer)
        return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(outPtr - buffer));
}

} // namespace

TextCodec::TextCodec(std::string_view acadVersion, std::string_view codePage)
{
    const std::string version = ValueText::upper(ValueText::trimmed(acadVersion));
    m_utf8 = version >= "AC1021";
    if (!m_utf8)
        m_charset = charsetOf(codePage);
}

std::string TextCodec::expandEscapes(std::string_view utf8)
{
    return replaceEscapes(utf8);
}

std::string TextCodec::decode(std::string_view raw) const
{
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    if (isAscii(raw))
        return replaceEscapes(raw);
    return replaceEscapes(m_utf8 ? keepMalformedUtf8(raw) : decodeCodePage(m_charset, raw));
}

std::string TextCodec::encode(std::string_view utf8) const
{
    if (isAscii(utf8))
        return std::string(utf8);
    return m_utf8 ? restoreEscapedBytes(utf8) : encodeInCodePage(utf8);
}

std::string TextCodec::encodeInCodePage(std::string_view utf8) const
{
    const iconv_t converter = iconv_open(m_charset.c_str(), "UTF-8");
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        if (const auto byte = escapedByteAt(utf8.substr(i))) {
            out += static_cast<char>(*byte);
            i += 3;
            continue;
        }
        const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view sequence = utf8.substr(i, length);
        i += length;
        if (length == 1) {
            out += sequence;
            continue;
        }
        const auto converted = converter == kNoConverter ? std::nullopt : convertCharacter(converter, sequence);
        if (converted) {
            out += *converted;
            continue;
        }
        // The escape holds four hex digits: a character beyond them has no
        // spelling in an older drawing.
        const std::uint32_t cp = codePointOf(sequence);
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(cp));
        out += cp > 0xFFFF ? std::string("?") : std::string(escape);
    }
    if (converter != kNoConverter)
        iconv_close(converter);
    return out;
}

} // namespace kelto::drawkit
