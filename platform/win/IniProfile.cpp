/*
 * Reads and edits an INI file on disk, loading it anew for each operation, so no content is cached
 * between calls. A read decodes the file, parses it into an IniDocument and queries that. A write
 * goes through modify, which loads the document, applies one change, encodes the text and replaces
 * the file. Names and values to be written are checked before that, so a refused one leaves the
 * file untouched.
 */
#include "platform/win/IniProfile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/Failure.h"
#include "platform/win/IniDocument.h"
#include "platform/win/ReadFile.h"


namespace kelto::win {
namespace {

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string sectionProblem(const std::string& section)
{
    // A ']' would end the name early when read back: "a]b" would become "a". An empty result means
    // no problem was found.
    if (section.empty() || hasLineBreak(section) || section.find(']') != std::string::npos)
        return "the section name \"" + section + "\" cannot be written to an INI file";
    return {};
}

std::string entryProblem(const std::string& key, const std::string& value)
{
    // Each of these would make the line read back as something else: the key "a=b" would be cut to
    // "a", a leading '[' starts a section and a leading ';' a comment. The value may hold '='.
    if (key.empty() || hasLineBreak(key) || key.find('=') != std::string::npos
        || key.front() == '[' || key.front() == ';')
        return "the key \"" + key + "\" cannot be written to an INI file";
    if (hasLineBreak(value))
        return "the value of \"" + key + "\" holds a line break";
    return {};
}

std::string firstOf(const std::string& problem, const std::string& next)
{
    return problem.empty() ? next : problem;
}

std::string lineProblem(const std::string& line)
{
    const auto equals = line.find('=');
    // A line without '=' is checked as a key with an empty value. The key rules thus refuse an
    // empty line and one that starts with ';'.
    return entryProblem(line.substr(0, equals), equals == std::string::npos ? std::string() : line.substr(equals + 1));
}

} // namespace

IniProfile::IniProfile(std::string path, TextCodec codec)
    : m_path(std::move(path)), m_codec(codec)
{
}

std::optional<IniDocument> IniProfile::load(std::string* error) const
{
    const auto file = readWholeFile(m_path, error);
    if (!file)
        return std::nullopt;
    const std::string& content = file->bytes;
    // Looked for before decoding, so the position counts bytes of the file, from zero.
    if (const auto nul = content.find('\0'); nul != std::string::npos) {
        fail(error, m_path + " is not a text file (binary data at byte " + std::to_string(nul) + ")");
        return std::nullopt;
    }
    std::string reason;
    const auto text = decodeText(content, m_codec, &reason);
    if (!text) {
        fail(error, m_path + ": " + reason);
        return std::nullopt;
    }
    return IniDocument::parse(*text);
}

bool IniProfile::modify(const std::function<bool(IniDocument&)>& change, std::string* error)
{
    auto document = load(error);
    if (!document)
        return false;
    // False from the change means there is nothing to write, which still counts as success; the
    // file is left as it is.
    if (!change(*document))
        return true;
    std::string reason;
    // Encoding comes before the write, so text that the codec cannot encode fails with the old
    // file in place.
    const auto bytes = encodeText(document->text(), m_codec, &reason);
    if (!bytes)
        return fail(error, m_path + ": " + reason);
    return writeFileAtomically(m_path, *bytes, error);
}

std::string IniProfile::readString(const std::string& section, const std::string& key,
                                   const std::string& fallback, std::string* error) const
{
    const auto document = load(error);
    if (!document)
        return fallback;
    // A missing key or section gives the fallback without a reason, unlike a failed load.
    return document->value(section, key).value_or(fallback);
}

std::vector<std::string> IniProfile::readSection(const std::string& section, std::string* error) const
{
    const auto document = load(error);
    return document ? document->sectionLines(section) : std::vector<std::string>();
}

std::vector<std::string> IniProfile::sectionNames(std::string* error) const
{
    const auto document = load(error);
    return document ? document->sectionNames() : std::vector<std::string>();
}

std::vector<std::string> IniProfile::keyNames(const std::string& section, std::string* error) const
{
    const auto document = load(error);
    return document ? document->keyNames(section) : std::vector<std::string>();
}

bool IniProfile::writeString(const std::string& section, const std::string& key,
                             const std::string& value, std::string* error)
{
    if (const std::string problem = firstOf(sectionProblem(section), entryProblem(key, value)); !problem.empty())
        return fail(error, problem);
    return modify([&](IniDocument& document) {
        document.setValue(section, key, value);
        return true;
    }, error);
}

bool IniProfile::writeSection(const std::string& section, const std::vector<std::string>& lines,
                              std::string* error)
{
    std::string problem = sectionProblem(section);
    // All lines are checked before the file is loaded, and firstOf keeps the earliest problem for
    // the message.
    for (const std::string& line : lines)
        problem = firstOf(problem, lineProblem(line));
    if (!problem.empty())
        return fail(error, problem);
    return modify([&](IniDocument& document) {
        document.replaceSection(section, lines);
        return true;
    }, error);
}

bool IniProfile::deleteKey(const std::string& section, const std::string& key, std::string* error)
{
    // For a missing key removeKey returns false, so modify skips the write and the result is still
    // true.
    return modify([&](IniDocument& document) { return document.removeKey(section, key); }, error);
}

bool IniProfile::deleteSection(const std::string& section, std::string* error)
{
    return modify([&](IniDocument& document) { return document.removeSection(section); }, error);
}

} // namespace kelto::win
