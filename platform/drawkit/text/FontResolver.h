#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

// What a font request is for, in the numbering host programs know from the
// drawing kits they were written for.
enum class FontFileHint : int {
    Font = 1,           // a text style's font (an SHX name, or a name without extension)
    CompiledShape = 2,  // a text style's big font
    TrueType = 3,       // a TrueType or OpenType font file
    Pattern = 6,        // a hatch pattern file
    FontMap = 8,        // the font map file
};

// Turns the font names of text styles into font files that can be drawn.
//
// A name goes through the font map first (a name, or a name without its
// extension, compared without regard to case). The host's file search, when
// the host set one, is asked next; its answer is used when it names a
// TrueType or OpenType file that exists. Then the configured folders are
// searched. A name that is still not found (SHX fonts always end here unless
// the map or the host says otherwise) is replaced by the substitute name,
// which takes the same way; the last resort is the fallback font.
//
// Without a host search, a font map or a substitute, a name resolves to a
// font of the configured folders or to the fallback font.
class FontResolver {
public:
    // Returns the full path of the file or an empty text.
    using FileFinder = std::function<std::string(const std::string& name, FontFileHint hint)>;
    // Font map files larger than this are not read.
    static constexpr std::size_t kLargestFontMap = 1 << 20;

    FontResolver(const std::vector<std::string>& fontFolders, std::string fallbackFont);

    void setFileFinder(FileFinder finder);
    // The font map file the host names; asked of the host's search (or read
    // where it is) the first time a font is resolved.
    void setFontMapFile(std::string name);
    // Adds entries to the font map: font name -> the name it stands for.
    void addFontMapEntries(const std::map<std::string, std::string>& entries);
    void setSubstitute(std::string name);

    // The file of a text style's font (the big font when `bigFont` is set);
    // a big font that is not found resolves to empty, as its characters then
    // come from the style's font.
    std::string resolve(std::string_view name, bool bigFont = false);
    std::string fallbackPath() const;
    // The file of that name in the configured folders, or empty; a name
    // without extension also finds its TrueType and OpenType files.
    std::string folderPath(std::string_view name) const;

    // Lines "name;stands-for" of a font map; other lines are ignored.
    static std::map<std::string, std::string> parseFontMap(std::string_view text);

private:
    std::string mapped(std::string_view name) const;
    std::string found(const std::string& name, FontFileHint hint);
    std::string hostAnswer(const std::string& name, FontFileHint hint);
    void readFontMapOnce();
    void forget();

    std::map<std::string, std::string> m_files;  // lower-case file name -> path
    std::map<std::string, std::string> m_map;    // lower-case name -> name
    std::map<std::string, std::string> m_resolved;  // style font names -> path
    std::map<std::string, std::string> m_found;     // hint and name -> path
    std::string m_fallback;
    std::string m_substitute;
    std::string m_fontMapFile;
    bool m_fontMapRead = true;
    FileFinder m_finder;
};

} // namespace kelto::drawkit
