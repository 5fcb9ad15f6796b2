/*
 * Turns the inline codes of multiline text into characters that each carry the index of a format.
 * MtextContent::parse() decodes the UTF-8 and runs a Reader over the code points once, from left
 * to right. The Reader keeps the format in force in m_current and adds it to the content's list
 * when the next character is put, not when a code changes it. Braces save and restore that format
 * through two stacks. entityText() stands apart and collects the raw text of an entity from its
 * pairs.
 */
#include "platform/drawkit/text/MtextContent.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/text/TextMetrics.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kelto::drawkit {

namespace {

// A number at the start of a code's argument ("2.5" of "2.5x"), if any.
std::optional<double> leadingNumber(const std::u32string& argument)
{
    // strtod() needs a narrow string that ends in a NUL, and a number has no characters beyond
    // ASCII, so copying stops at the first of those.
    std::string ascii;
    for (char32_t c : argument) {
        if (c >= 128)
            break;
        ascii.push_back(static_cast<char>(c));
    }
    char* end = nullptr;
    const double value = std::strtod(ascii.c_str(), &end);
    // Text without a number at its start leaves end at the beginning. The finiteness test drops
    // "inf", "nan" and values too large for a double, such as 1e999.
    if (end == ascii.c_str() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// Works on a view of the text and a reference to the content, so both have to outlive it.
class MtextContent::Reader {
public:
    Reader(std::u32string_view text, MtextContent& content) : m_text(text), m_content(content)
    {
        // Index 0 is the default format, and one paragraph is open from the start. put() relies on
        // both, and an empty text still gives one empty paragraph.
        m_content.m_formats.push_back({});
        m_content.m_paragraphs.emplace_back();
    }

    void read()
    {
        while (m_at < m_text.size()) {
            const char32_t c = m_text[m_at++];
            // A backslash at the very end has no letter to go with and is shown as itself.
            if (c == U'\\' && m_at < m_text.size())
                code(m_text[m_at++]);
            else if (c == U'{')
                open();
            else if (c == U'}')
                close();
            else if (c == U'%' && percentCode())
                continue;
            else
                put(c);
        }
    }

private:
    MtextFormat& current() { return m_current; }

    // Codes in a row share one entry: in "\L\Kab" both codes change m_current, but a single format
    // is added before 'a', and 'b' reuses its index.
    void put(char32_t c)
    {
        if (m_changed) {
            m_content.m_formats.push_back(m_current);
            m_changed = false;
        }
        m_content.m_paragraphs.back().push_back({c, static_cast<std::uint32_t>(m_content.m_formats.size() - 1)});
    }

    // Must be called after each change of m_current, or the characters that follow keep the
    // previous index.
    void change() { m_changed = true; }

    void open()
    {
        if (m_stack.size() < static_cast<std::size_t>(kDeepestNesting)) {
            m_stack.push_back(m_current);
            m_open.push_back(true);
        } else {
            // A brace beyond the limit still gets an entry, so that its closing brace is matched
            // with it and does not restore the format of an outer one.
            m_open.push_back(false);
        }
    }

    void close()
    {
        // A closing brace without a partner is swallowed and not shown.
        if (m_open.empty())
            return;
        const bool saved = m_open.back();
        m_open.pop_back();
        if (saved) {
            m_current = m_stack.back();
            m_stack.pop_back();
            // The restored format is added anew even when it equals an earlier one: in "{a}b" the
            // 'a' has index 0 and the 'b' index 1.
            change();
        }
    }

    // The argument of a code, up to its ';' (or the end of the text).
    std::u32string argument()
    {
        // For "\H2.5x;ab" this returns "2.5x" and leaves m_at on the 'a'. Without a ';' the rest
        // of the text is taken as the argument and none of it is shown.
        const std::size_t stop = m_text.find(U';', m_at);
        const std::size_t end = stop == std::u32string_view::npos ? m_text.size() : stop;
        std::u32string value(m_text.substr(m_at, end - m_at));
        m_at = stop == std::u32string_view::npos ? m_text.size() : stop + 1;
        return value;
    }

    void code(char32_t letter)
    {
        switch (letter) {
        case U'P': case U'X': m_content.m_paragraphs.emplace_back(); break;
        case U'~': put(U'\u00A0'); break;
        case U'f': case U'F': font(argument()); break;
        case U'H': height(argument()); break;
        case U'W': factor(argument(), current().widthFactor); break;
        case U'Q': factor(argument(), current().oblique); break;
        case U'C': color(argument()); break;
        case U'c': trueColor(argument()); break;
        // These codes have no effect on the format, but their argument has to be consumed or it
        // would appear as text.
        case U'T': case U'A': case U'p': argument(); break;
        case U'L': case U'l': current().underline = letter == U'L'; change(); break;
        case U'O': case U'o': current().overline = letter == U'O'; change(); break;
        case U'K': case U'k': current().strike = letter == U'K'; change(); break;
        case U'S': stacked(argument()); break;
        // Also serves the escapes for a backslash and for braces, which arrive here as the bare
        // character.
        default: put(letter);
        }
    }

    void font(const std::u32string& value)
    {
        const std::size_t bar = value.find(U'|');
        // Just the part before the first bar is kept, so "Arial|b1|i0" gives "Arial"; without a
        // bar, substr() takes the whole value.
        current().font = TextMetrics::utf8Of(value.substr(0, bar));
        change();
    }

    void height(const std::u32string& value)
    {
        const auto number = leadingNumber(value);
        if (!number || !(*number > 0.0))
            return;
        // A relative height multiplies whichever height is in force: after \H5; the code \H0.5x;
        // gives 2.5, while without an absolute height two \H2x; give a scale of 4.
        if (!value.empty() && (value.back() == U'x' || value.back() == U'X')) {
            if (current().height > 0.0)
                current().height *= *number;
            else
                current().heightScale *= *number;
        } else {
            current().height = *number;
        }
        change();
    }

    // The target is a member of m_current. Zero and negative values are stored as they come; for
    // the width, MtextLayout::advanceOf() replaces them by 1.
    void factor(const std::u32string& value, double& target)
    {
        if (const auto number = leadingNumber(value)) {
            target = *number;
            change();
        }
    }

    void color(const std::u32string& value)
    {
        const auto number = leadingNumber(value);
        if (!number)
            return;
        // The range is tested before the cast, so a huge number cannot overflow the int. 0 and 256
        // both become -1, the entity's colour.
        current().colorIndex = *number >= 1.0 && *number <= 255.0 ? static_cast<int>(*number) : -1;
        current().trueColor = -1;
        change();
    }

    void trueColor(const std::u32string& value)
    {
        const auto number = leadingNumber(value);
        if (!number || *number < 0.0 || *number > 16777215.0)
            return;
        // The code holds the colour as blue, green, red from the high byte down.
        const auto bgr = static_cast<std::int64_t>(*number);
        // The value 255 has its low byte set, which is red, and becomes 0xFF0000.
        current().trueColor = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        change();
    }

    void stacked(const std::u32string& value)
    {
        // "1^2" and "1#2" both come out as "1/2", in the format in force.
        for (char32_t c : value)
            put(c == U'^' || c == U'#' ? U'/' : c);
    }

    // Called with m_at just behind the first percent sign. On failure m_at does not move, so
    // read() shows that sign and tries again from the next: "%%%d" gives a percent sign and a
    // degree sign.
    bool percentCode()
    {
        if (m_at + 1 >= m_text.size() || m_text[m_at] != U'%')
            return false;
        const char32_t which = m_text[m_at + 1];
        const char32_t shown = which == U'd' || which == U'D'   ? U'\u00B0'
                               : which == U'p' || which == U'P' ? U'\u00B1'
                               : which == U'c' || which == U'C' ? U'\u2300'
                                                                : 0;
        if (shown == 0)
            return false;
        put(shown);
        m_at += 2;
        return true;
    }

    std::u32string_view m_text;
    MtextContent& m_content;
    std::size_t m_at = 0;
    MtextFormat m_current;
    bool m_changed = false;
    std::vector<MtextFormat> m_stack;
    // One entry for each open brace, true where m_stack holds a saved format, so the true entries
    // always number m_stack.size().
    std::vector<bool> m_open;
};

MtextContent MtextContent::parse(std::string_view utf8)
{
    MtextContent content;
    // Needs a name of its own, since the Reader only views it.
    const std::u32string text = TextMetrics::codePoints(utf8);
    Reader(text, content).read();
    return content;
}

std::string MtextContent::entityText(const Database& database, const DbObject& entity)
{
    std::string raw;
    for (const GroupPair& pair : entity.pairs()) {
        if (pair.code == 3)
            raw += pair.value;
    }
    raw += entity.value(1);
    // Decoding comes after joining, so a sequence that was split between two pieces is whole
    // again.
    return database.decodeText(raw);
}

} // namespace kelto::drawkit
