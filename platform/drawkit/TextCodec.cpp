/*
 * Converts text between the bytes stored in a drawing and UTF-8. The constructor settles the mode
 * once: UTF-8 from version AC1021 on, otherwise an iconv charset derived from the code page.
 * decode() converts the bytes first and expands \U+XXXX escapes afterwards. encode() works
 * character by character and writes such an escape where the charset has no equivalent.
 */
#include "platform/drawkit/TextCodec.h"

#include "platform/drawkit/ValueText.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace kelto::drawkit {

namespace {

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
    // The names that map to GBK and BIG5 are tested before the ANSI_ prefix, which would otherwise
    // turn ANSI_936 into CP936. By the prefix rules ANSI_1252 becomes CP1252 and DOS850 becomes
    // CP850; an empty or unknown name falls back to CP1252.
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

// Converts as much as iconv can; a byte sequence it cannot convert is taken
// as one byte of Latin-1 so that decoding never fails or loses the rest.
std::string convert(const std::string& from, const std::string& to, std::string_view input, bool* complete)
{
    *complete = true;
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // iconv_open returns -1 for a charset it does not know; the input then comes back unchanged,
    // with `complete` false.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *complete = false;
        return std::string(input);
    }
    std::string output;
    std::string in(input);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        output.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG means that the 256-byte buffer is full. Its contents are already appended and
        // inPtr has moved on, so the loop carries on with the rest of the input.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            *complete = false;
            break;
        }
    }
    iconv_close(cd);
    return output;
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
    // The shift leaves the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    std::uint32_t cp = lead & (0xFF >> (sequence.size() + 1));
    for (std::size_t i = 1; i < sequence.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return cp;
}

std::string replaceEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, so that many must remain before the digits are read.
        if (text[i] == '\\' && i + 7 <= text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') && text[i + 2] == '+') {
            std::uint32_t cp = 0;
            const char* first = text.data() + i + 3;
            const auto [end, ec] = std::from_chars(first, first + 4, cp, 16);
            // All four digits must be hexadecimal, or the backslash is copied as ordinary text.
            // \U+00B0 becomes the bytes C2 B0; i then moves by 6 here and by 1 in the loop header.
            if (ec == std::errc() && end == first + 4) {
                appendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

TextCodec::TextCodec(std::string_view acadVersion, std::string_view codePage)
{
    const std::string version = ValueText::upper(ValueText::trimmed(acadVersion));
    // A plain string comparison works because these version codes have equal length: AC1015 sorts
    // before AC1021, AC1032 after it.
    m_utf8 = version >= "AC1021";
    if (!m_utf8)
        m_charset = charsetOf(codePage);
}

std::string TextCodec::decode(std::string_view raw) const
{
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    if (m_utf8 || isAscii(raw))
        return replaceEscapes(raw);
    bool complete = false;
    // Conversion must come before expansion: in GBK and BIG5 the second byte of a character can
    // equal a backslash, and expanded escapes are already UTF-8, which a charset conversion would
    // garble.
    return replaceEscapes(convert(m_charset, "UTF-8", raw, &complete));
}

std::string TextCodec::encode(std::string_view utf8) const
{
    if (m_utf8 || isAscii(utf8))
        return std::string(utf8);
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view sequence = utf8.substr(i, length);
        i += length;
        if (length == 1) {
            out += sequence;
            continue;
        }
        // Converting a single character confines a failure to it: with CP1252, U+03A9 fails and is
        // written as \U+03A9, while its neighbours convert normally.
        bool complete = false;
        std::string converted = convert("UTF-8", m_charset, sequence, &complete);
        if (complete && !converted.empty()) {
            out += converted;
            continue;
        }
        // The escape holds four hex digits: a character beyond them has no
        // spelling in an older drawing.
        const std::uint32_t cp = codePointOf(sequence);
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(cp));
        out += cp > 0xFFFF ? std::string("?") : std::string(escape);
    }
    return out;
}

} // namespace kelto::drawkit
