#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelto::win {

// The text of an INI file with the lookup rules of the Windows profile
// functions: section and key names compare without regard to case, the first
// of two equal sections or keys counts, spaces around names and values are
// dropped, a value in matching quotes loses them, lines starting with ";" are
// comments. Edits keep every other line as it was, line endings included.
class IniDocument {
public:
    static IniDocument parse(const std::string& text);
    std::string text() const;

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    // The entry lines of a section, without comments and blank lines, as
    // written ("key=value"); empty when the section is missing.
    std::vector<std::string> sectionLines(const std::string& section) const;
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(const std::string& section) const;
    // Every key of the section with the value that `value` gives it, in file
    // order (a key written twice appears twice; the first counts), read in
    // one pass for callers that look up many keys.
    std::vector<std::pair<std::string, std::string>> entries(const std::string& section) const;

    // Replaces the key's value, or adds the key (and the section) when missing.
    void setValue(const std::string& section, const std::string& key, const std::string& value);
    // Replaces every line of the section, or adds the section when missing.
    void replaceSection(const std::string& section, const std::vector<std::string>& lines);
    bool removeKey(const std::string& section, const std::string& key);
    bool removeSection(const std::string& section);

private:
    // Every stored line keeps its own ending ("\r\n", "\n", or none for an
    // unterminated last line), so that a file of mixed endings writes back
    // as it was.
    struct Section {
        std::string header;               // the "[name]" line as written
        std::string name;
        std::vector<std::string> lines;   // everything up to the next section
    };

    Section* find(const std::string& section);
    const Section* find(const std::string& section) const;
    Section& findOrAppend(const std::string& section);
    // Gives the file's last line an ending before a line is added after it.
    void endLastLine();

    std::string m_byteOrderMark;
    std::string m_lineEnd = "\n";          // of the lines an edit adds: the first line's
    std::vector<std::string> m_leadingLines;  // before the first section; never looked up
    std::vector<Section> m_sections;
};

} // namespace kelto::win
