#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Database;

// Widths of single-line texts, for fitting attribute values into their
// cells. Fonts are TrueType or OpenType files found in the configured
// folders (searched with their subfolders); a style that names a font that
// is not there (an SHX font, a Windows font) uses the fallback font, and so
// does every character the style's font lacks. The result depends only on
// the font files: glyph advances are taken unscaled and unhinted.
//
// Text height is the height of capital letters, as in drawings: the em size
// is the height divided by the font's cap-height share of the em.
// Not thread-safe: it loads fonts on first use.
class TextMetrics {
public:
    TextMetrics(std::vector<std::string> fontFolders, std::string fallbackFont);
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // Width in drawing units; the text may hold the %%d, %%p, %%c and %%nnn
    // codes of single-line texts and \U+XXXX escapes.
    double textWidth(std::string_view utf8, std::string_view fontFile, double height, double widthFactor);
    // The same with the font of a text style of the drawing.
    double textWidth(const Database& database, std::string_view styleName, std::string_view utf8, double height,
                     double widthFactor);
    // The full path of the font file a name resolves to, or empty.
    std::string fontPath(std::string_view fontFile) const;

private:
    struct Face;
    Face* face(std::string_view fontFile);

    std::map<std::string, std::string> m_files;  // lower-case file name -> path
    std::string m_fallback;
    struct Library;
    std::unique_ptr<Library> m_library;
    std::map<std::string, std::unique_ptr<Face>> m_faces;
};

} // namespace kelto::drawkit
