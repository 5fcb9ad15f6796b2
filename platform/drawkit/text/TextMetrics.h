#pragma once
#include "platform/drawkit/text/FontResolver.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Database;

// Receives a glyph's outline in ems (y up, the origin on the baseline at the
// pen position); quadratic and cubic pieces as in TrueType and CFF fonts.
class GlyphOutlineSink {
public:
    virtual ~GlyphOutlineSink() = default;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void quadTo(double cx, double cy, double x, double y) = 0;
    virtual void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
};

// Widths and glyphs of texts, for fitting attribute values into their
// cells and for drawing. Font names go through the font resolver (which the
// host programs steer); every character the chosen font lacks comes from the
// style's big font, then from the fallback font. The result depends only on
// the font files: glyph advances are taken unscaled and unhinted.
//
// Text height is the height of capital letters, as in drawings: the em size
// is the height divided by the font's cap-height share of the em. In a
// style with an SHX big font, the characters the big font (or the fallback)
// gives fill the height as the big font's do: their em is the height.
// Not thread-safe: it loads fonts on first use.
class TextMetrics {
public:
    // Where no metrics are at hand, a character's advance is estimated as
    // this share of the text height.
    static constexpr double kEstimatedCharacterShare = 0.7;

    // The fonts of a text style, as the style names them.
    struct FontSet {
        std::string font;
        std::string bigFont;
    };
    // One glyph of a laid-out line: its font and index, the pen position
    // and the em size, both in drawing units before the width factor.
    struct Glyph {
        int face = -1;
        unsigned index = 0;
        double x = 0.0;
        double em = 0.0;
    };

    TextMetrics(std::vector<std::string> fontFolders, std::string fallbackFont);
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // For the host's file search, font map and substitute.
    FontResolver& resolver() { return m_resolver; }

    // Width in drawing units; the text may hold the %%d, %%p, %%c and %%nnn
    // codes of single-line texts and \U+XXXX escapes.
    double textWidth(std::string_view utf8, std::string_view fontFile, double height, double widthFactor);
    double textWidth(std::string_view utf8, const FontSet& fonts, double height, double widthFactor);
    // The same with the fonts of a text style of the drawing.
    double textWidth(const Database& database, std::string_view styleName, std::string_view utf8, double height,
                     double widthFactor);
    // The full path of a font file of that name in the configured folders, or empty.
    std::string fontPath(std::string_view fontFile) const;

    static FontSet styleFonts(const Database& database, std::string_view styleName);
    // The characters a single-line text shows (its control codes replaced,
    // underline and overline switches left out).
    static std::u32string shownCharacters(std::string_view utf8);
    static std::u32string codePoints(std::string_view utf8);
    static std::string utf8Of(std::u32string_view characters);

    // The advance of one character at factor 1, in drawing units; 0 when no
    // font has it.
    double advance(char32_t character, const FontSet& fonts, double height);
    // The glyphs of characters laid out from x = 0 at factor 1.
    std::vector<Glyph> layout(std::u32string_view characters, const FontSet& fonts, double height);
    // How far the ink of the characters drawn in place of an SHX big font's
    // reaches below and above the baseline, in drawing units at factor 1:
    // a big font's characters stand on the baseline, but the substitute
    // sets them on its own, lower. Other characters keep to the box of
    // baseline and cap height that drawings measure texts by (0, 0 when
    // there are none).
    struct InkRange {
        double bottom = 0.0;
        double top = 0.0;
    };
    InkRange substituteInk(std::u32string_view characters, const FontSet& fonts, double height);
    // The outline of a glyph of `layout`, in ems.
    void outline(const Glyph& glyph, GlyphOutlineSink& sink);

private:
    struct Face;
    struct Library;
    struct Found {
        Face* face = nullptr;
        unsigned index = 0;
        double ems = 0.0;
        double emPerHeight = 1.0;  // the em size for a text height of 1
        bool fillsHeight = false;  // drawn in place of an SHX big font's character
        double bottom = 0.0;       // the glyph's ink, in ems above the baseline
        double top = 0.0;
    };
    Face* face(const std::string& path);
    Found find(char32_t character, const FontSet& fonts);

    FontResolver m_resolver;
    std::unique_ptr<Library> m_library;
    std::map<std::string, std::unique_ptr<Face>> m_faces;  // by path
    std::vector<Face*> m_faceList;                         // by Glyph::face
};

} // namespace kelto::drawkit
