/*
 * Parses the text record into a map of values keyed by case-folded path, plus the decoded
 * translation list. Parsing is all or nothing: a bad line, a repeated path or a bad translation
 * rejects the whole record. Lookups fold the path the same way, so both sides must keep using
 * foldCase.
 */
#include "platform/win/VersionRecord.h"

#include "platform/win/CaseInsensitive.h"
#include "platform/win/Failure.h"

#include <cctype>
#include <sstream>

namespace kelto::win {
namespace {

// One to four hexadecimal digits.
std::optional<std::uint16_t> hexWord(const std::string& token)
{
    // Four digits at most keep the result within 16 bits, "ffff" being 65535. The digit check
    // below also keeps out signs and "0x", which stoul would accept.
    if (token.empty() || token.size() > 4)
        return std::nullopt;
    for (const char c : token) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(std::stoul(token, nullptr, 16));
}

std::optional<std::vector<VersionRecord::Translation>> translationsOf(const std::string& value)
{
    std::istringstream tokens(value);
    std::vector<VersionRecord::Translation> translations;
    std::string language;
    std::string codePage;
    while (tokens >> language) {
        const auto languageWord = hexWord(language);
        // An odd number of words fails here: "0409" alone has no code page to read. A blank value
        // gives an empty list instead.
        const auto codePageWord = (tokens >> codePage) ? hexWord(codePage) : std::nullopt;
        if (!languageWord || !codePageWord)
            return std::nullopt;
        translations.push_back({*languageWord, *codePageWord});
    }
    return translations;
}

} // namespace

std::optional<VersionRecord> VersionRecord::parse(std::string_view text, std::string* error)
{
    // The record ends at its first NUL: the section may be padded after it.
    text = text.substr(0, text.find('\0'));
    const auto damaged = [error](const std::string& reason) {
        fail(error, reason);
        return std::optional<VersionRecord>();
    };
    VersionRecord record;
    std::size_t lineNumber = 0;
    // With <= even empty text yields one line, which then fails the first-line check. After a
    // final newline it yields one more empty line, which is skipped.
    for (std::size_t start = 0; start <= text.size();) {
        // On the last line find gives npos, which min cuts to the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line(text.substr(start, end - start));
        start = end + 1;
        const std::string where = "line " + std::to_string(++lineNumber);
        if (lineNumber == 1) {
            if (line != kFirstLine)
                return damaged("the record does not begin with \"" + std::string(kFirstLine) + "\"");
            continue;
        }
        if (line.empty())
            continue;
        // Only the first "=" splits the line, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (line.front() != '\\' || equals == std::string::npos)
            return damaged(where + " is not a path and a value");
        // emplace refuses a key already present, and since keys are folded, paths that differ only
        // in case count as repeats.
        if (!record.m_values.emplace(foldCase(line.substr(0, equals)), line.substr(equals + 1)).second)
            return damaged(where + " repeats a path");
    }
    // The translation entry is optional; without it the list stays empty and the record is still
    // valid.
    if (const auto translation = record.value(kTranslationPath)) {
        auto translations = translationsOf(*translation);
        if (!translations)
            return damaged("the translation list is damaged");
        record.m_translations = std::move(*translations);
    }
    return record;
}

std::optional<std::string> VersionRecord::value(std::string_view path) const
{
    const auto found = m_values.find(foldCase(path));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

} // namespace kelto::win
