/*
 * Splits INI text into leading lines and sections, answers lookups from them, and joins them again
 * after edits. Lines are stored as written and interpreted afresh at each lookup, so text() gives
 * back unedited input byte for byte. Lookups go through find, which returns the first section of a
 * name. Edits that add lines go through findOrAppend and call endLastLine first, so that new text
 * does not run on from an unterminated line. Pointers into m_sections hold until a section is
 * added or removed.
 */
#include "platform/win/IniDocument.h"

#include "platform/win/CaseInsensitive.h"

#include <algorithm>

namespace kelto::win {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Also drops the line's own ending, which each stored line keeps.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> sectionNameOf(const std::string& line)
{
    const std::string text = trimmed(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const auto close = text.find(']');
    // The name ends at the first ']', and what comes after is ignored: "[ Main ] ; x" has it at
    // index 7, so 6 characters are taken and trimmed to "Main". Without a ']' the rest of the line
    // is the name.
    return trimmed(std::string_view(text).substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

bool isEntry(const std::string& line)
{
    const std::string text = trimmed(line);
    // A line without '=' counts here, though entryOf refuses it: sectionLines returns it, and
    // setValue adds new keys after it.
    return !text.empty() && text.front() != ';';
}

struct Entry {
    std::string key;
    std::string value;
};

std::optional<Entry> entryOf(const std::string& line)
{
    if (!isEntry(line))
        return std::nullopt;
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    std::string value = trimmed(std::string_view(line).substr(equals + 1));
    // One pair of quotes goes, after trimming, so spaces inside the quotes stay. The size check
    // keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return Entry{trimmed(std::string_view(line).substr(0, equals)), value};
}

std::string endingOf(const std::string& line)
{
    if (line.empty() || line.back() != '\n')
        return {};
    return line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
}

bool isKey(const std::string& line, const std::string& key)
{
    const auto entry = entryOf(line);
    return entry && equalsIgnoringCase(entry->key, key);
}

} // namespace

IniDocument IniDocument::parse(const std::string& text)
{
    IniDocument document;
    std::string_view rest = text;
    if (rest.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        document.m_byteOrderMark = std::string(kUtf8ByteOrderMark);
        rest.remove_prefix(kUtf8ByteOrderMark.size());
    }
    // The first line decides what ending added lines get. Testing firstEnd > 0 keeps the look back
    // at the previous character inside the text when it starts with a line feed.
    if (const auto firstEnd = rest.find('\n'); firstEnd != std::string_view::npos && firstEnd > 0
        && rest[firstEnd - 1] == '\r')
        document.m_lineEnd = "\r\n";

    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        std::string line(rest.substr(0, length));
        rest.remove_prefix(length);
        if (const auto name = sectionNameOf(line))
            document.m_sections.push_back({line, *name, {}});
        else if (document.m_sections.empty())
            document.m_leadingLines.push_back(line);
        else
            document.m_sections.back().lines.push_back(line);
    }
    return document;
}

std::string IniDocument::text() const
{
    std::string text = m_byteOrderMark;
    for (const std::string& line : m_leadingLines)
        text += line;
    for (const Section& section : m_sections) {
        text += section.header;
        for (const std::string& line : section.lines)
            text += line;
    }
    return text;
}

void IniDocument::endLastLine()
{
    std::string* last = nullptr;
    // The last line is the last section's header when nothing follows that header. Only this line
    // can lack an ending, since parse cuts after each line feed and edits add m_lineEnd.
    if (!m_sections.empty())
        last = m_sections.back().lines.empty() ? &m_sections.back().header : &m_sections.back().lines.back();
    else if (!m_leadingLines.empty())
        last = &m_leadingLines.back();
    if (last && endingOf(*last).empty())
        *last += m_lineEnd;
}

const IniDocument::Section* IniDocument::find(const std::string& section) const
{
    const auto found = std::find_if(m_sections.begin(), m_sections.end(),
                                    [&](const Section& s) { return equalsIgnoringCase(s.name, section); });
    return found == m_sections.end() ? nullptr : &*found;
}

IniDocument::Section* IniDocument::find(const std::string& section)
{
    return const_cast<Section*>(static_cast<const IniDocument*>(this)->find(section));
}

IniDocument::Section& IniDocument::findOrAppend(const std::string& section)
{
    if (Section* existing = find(section))
        return *existing;
    // A new section is set apart from what comes before it by a blank line.
    std::vector<std::string>& before = m_sections.empty() ? m_leadingLines : m_sections.back().lines;
    // Changes the string in place and leaves the list alone, so `before` stays valid; it is last
    // used ahead of the push_back on m_sections, which may move the sections.
    endLastLine();
    if (!before.empty() && !trimmed(before.back()).empty())
        before.push_back(m_lineEnd);
    m_sections.push_back({"[" + section + "]" + m_lineEnd, section, {}});
    return m_sections.back();
}

std::optional<std::string> IniDocument::value(const std::string& section, const std::string& key) const
{
    const Section* found = find(section);
    if (!found)
        return std::nullopt;
    for (const std::string& line : found->lines) {
        if (const auto entry = entryOf(line); entry && equalsIgnoringCase(entry->key, key))
            return entry->value;
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::sectionLines(const std::string& section) const
{
    std::vector<std::string> lines;
    if (const Section* found = find(section)) {
        for (const std::string& line : found->lines) {
            if (isEntry(line))
                lines.push_back(trimmed(line));
        }
    }
    return lines;
}

std::vector<std::string> IniDocument::sectionNames() const
{
    std::vector<std::string> names;
    for (const Section& section : m_sections) {
        // True only for the first section of a name, so [Main] followed by [MAIN] yields just
        // "Main".
        if (find(section.name) == &section)
            names.push_back(section.name);
    }
    return names;
}

std::vector<std::string> IniDocument::keyNames(const std::string& section) const
{
    std::vector<std::string> names;
    if (const Section* found = find(section)) {
        for (const std::string& line : found->lines) {
            const auto entry = entryOf(line);
            if (entry && std::none_of(names.begin(), names.end(),
                                      [&](const std::string& n) { return equalsIgnoringCase(n, entry->key); }))
                names.push_back(entry->key);
        }
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> found;
    if (const Section* target = find(section)) {
        for (const std::string& line : target->lines) {
            if (auto entry = entryOf(line))
                found.emplace_back(std::move(entry->key), std::move(entry->value));
        }
    }
    return found;
}

void IniDocument::setValue(const std::string& section, const std::string& key, const std::string& value)
{
    Section& target = findOrAppend(section);
    auto& lines = target.lines;
    const auto existing = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& line) { return isKey(line, key); });
    // The line keeps the key's spelling and its own ending but loses the old spacing and quotes:
    // Name = "x" set to y becomes Name=y.
    if (existing != lines.end()) {
        *existing = entryOf(*existing)->key + "=" + value + endingOf(*existing);
        return;
    }
    endLastLine();
    // After the last entry, so that blank lines before the next section stay there.
    const auto lastEntry = std::find_if(lines.rbegin(), lines.rend(), isEntry);
    // base() of the reverse iterator points just past the last entry; with no entry it is the
    // start of the list, right below the header. Adding b=2 to the lines "a=1" and blank gives
    // "a=1", "b=2" and blank.
    lines.insert(lastEntry.base(), key + "=" + value + m_lineEnd);
}

void IniDocument::replaceSection(const std::string& section, const std::vector<std::string>& lines)
{
    Section& target = findOrAppend(section);
    // The header itself may be the unterminated last line, and the first new line would otherwise
    // join it.
    endLastLine();
    // The blank lines that set the next section apart stay.
    const auto lastEntry = std::find_if(target.lines.rbegin(), target.lines.rend(), isEntry);
    std::vector<std::string> replaced;
    for (const std::string& line : lines)
        replaced.push_back(line + m_lineEnd);
    // What follows the last old entry is kept, comments as well as blank lines, while comments
    // before it go. In a section without entries all old lines stay, after the new ones.
    replaced.insert(replaced.end(), lastEntry.base(), target.lines.end());
    target.lines = std::move(replaced);
}

bool IniDocument::removeKey(const std::string& section, const std::string& key)
{
    Section* target = find(section);
    if (!target)
        return false;
    auto& lines = target->lines;
    const auto existing = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& line) { return isKey(line, key); });
    if (existing == lines.end())
        return false;
    // Removes the first match alone; a later line with the same key then becomes the one that
    // value finds.
    lines.erase(existing);
    return true;
}

bool IniDocument::removeSection(const std::string& section)
{
    const Section* target = find(section);
    if (!target)
        return false;
    // The vector is contiguous, so the pointer difference is the index. The section's comments and
    // trailing blank lines go with it, and a later section of the same name becomes the one found.
    m_sections.erase(m_sections.begin() + (target - m_sections.data()));
    return true;
}

} // namespace kelto::win
