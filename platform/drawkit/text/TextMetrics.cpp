/*
 * Measures text and places its glyphs with FreeType, in the drawing's units. A string is first
 * reduced to the characters it shows; find then picks a face for each character from the main
 * font, the big font and the fallback, and says how large an em is for the wanted text height.
 * Widths, layouts and ink ranges all build on that choice, so they agree with each other. Opened
 * faces and their glyph metrics are cached for the object's lifetime, and outline uses the face
 * number that layout stored in each glyph.
 */
#include "platform/drawkit/text/TextMetrics.h"

#include <algorithm>

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/text/TextCodec.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cctype>
#include <unordered_map>

namespace kelto::drawkit {

namespace {

// Stands in for the height of the capitals, as a share of the em, when a font neither states it
// nor has a measurable H.
constexpr double kDefaultCapShare = 0.7;
// From the CJK radicals on: the scripts that SHX big fonts hold.
constexpr char32_t kFirstEastAsianCharacter = U'\u2E80';

} // namespace

struct TextMetrics::Library {
    FT_Library handle = nullptr;
    Library() { FT_Init_FreeType(&handle); }
    ~Library() { FT_Done_FreeType(handle); }
};

struct TextMetrics::Face {
    struct Advance {
        unsigned index = 0;
        // Negative marks a character the font lacks; 0 is a real advance, as combining marks may
        // have, and must not count as missing.
        double ems = -1.0;
        double bottom = 0.0;  // the ink's lowest and highest, in ems above the baseline
        double top = 0.0;
    };
    FT_Face handle = nullptr;
    double capShare = kDefaultCapShare;
    int id = -1;
    std::unordered_map<char32_t, Advance> advances;
    ~Face()
    {
        if (handle)
            FT_Done_Face(handle);
    }
    // The glyph and its advance in ems; a negative advance when the font lacks it.
    const Advance& advance(char32_t character)
    {
        // Misses are cached as well, so a character the font lacks is looked up in it only once.
        // Entries are never erased, and a reference into an unordered_map survives rehashing, so
        // the returned one stays valid as long as the face.
        const auto known = advances.find(character);
        if (known != advances.end())
            return known->second;
        Advance result;
        const FT_UInt glyph = FT_Get_Char_Index(handle, character);
        // Glyph 0 is the font's missing-glyph box and counts as not found, which lets find go on
        // to the next font. Unscaled loading gives font units independent of any pixel size.
        if (glyph != 0 && FT_Load_Glyph(handle, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            const FT_Glyph_Metrics& metrics = handle->glyph->metrics;
            // Font units to ems: an advance of 1024 in a font with 2048 units per em becomes 0.5.
            const double unit = 1.0 / handle->units_per_EM;
            result = {glyph, static_cast<double>(metrics.horiAdvance) * unit,
                      static_cast<double>(metrics.horiBearingY - metrics.height) * unit,
                      static_cast<double>(metrics.horiBearingY) * unit};
        }
        return advances.emplace(character, result).first->second;
    }
};

TextMetrics::TextMetrics(std::vector<std::string> fontFolders, std::string fallbackFont)
    : m_resolver(fontFolders, std::move(fallbackFont)), m_library(std::make_unique<Library>())
{
}

TextMetrics::~TextMetrics()
{
    // Faces belong to the FreeType library, and closing the library closes them too. They have to
    // go first, or their destructors would release handles that no longer exist.
    m_faces.clear();
}

std::u32string TextMetrics::codePoints(std::string_view utf8)
{
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and the mask below strips its length bits. For
        // C3 A9 the length is 2, C3 & 1F is 3, and 3 << 6 | 29 gives U+00E9. A stray continuation
        // byte passes as a character of its own value, and a sequence cut off by the end of the
        // text uses the bytes there are.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(cp);
        i += length;
    }
    return points;
}

std::string TextMetrics::utf8Of(std::u32string_view characters)
{
    std::string out;
    for (char32_t c : characters) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u32string TextMetrics::shownCharacters(std::string_view utf8)
{
    // The \U+XXXX escapes are expanded first, so a percent sign written as an escape can take part
    // in a %% code.
    const std::u32string raw = codePoints(TextCodec::expandEscapes(utf8));
    std::u32string shown;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A code needs a character behind both percent signs; a %% at the very end is shown as it
        // stands.
        if (raw[i] != U'%' || i + 2 >= raw.size() || raw[i + 1] != U'%') {
            shown.push_back(raw[i]);
            continue;
        }
        const char32_t code = raw[i + 2];
        i += 2;
        // tolower is defined only for unsigned char values and EOF, so characters beyond ASCII are
        // sent to the default branch as 0.
        switch (code < 128 ? std::tolower(static_cast<int>(code)) : 0) {
        case 'd': shown.push_back(U'\u00B0'); break;
        case 'p': shown.push_back(U'\u00B1'); break;
        case 'c': shown.push_back(U'\u2300'); break;
        case '%': shown.push_back(U'%'); break;
        // These codes switch line decorations on and off; they take no width and leave no
        // character.
        case 'u': case 'o': case 'k': break;
        default:
            if (code >= U'0' && code <= U'9' && i + 2 < raw.size()) {
                // Three digits name a character by its decimal number: %%065 gives 0 * 100 + 6 *
                // 10 + 5 = 65, the letter A. Here i stands on the first digit.
                shown.push_back((code - U'0') * 100 + (raw[i + 1] - U'0') * 10 + (raw[i + 2] - U'0'));
                i += 2;
            } else {
                // An unknown code loses its percent signs and keeps the character behind them.
                shown.push_back(code);
            }
        }
    }
    return shown;
}

std::string TextMetrics::fontPath(std::string_view fontFile) const
{
    return m_resolver.folderPath(fontFile);
}

TextMetrics::Face* TextMetrics::face(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // The slot is kept even when opening fails. Its null handle then makes later calls return null
    // without trying the file again.
    auto& slot = m_faces[path];
    if (!slot) {
        slot = std::make_unique<Face>();
        if (FT_New_Face(m_library->handle, path.c_str(), 0, &slot->handle) != 0) {
            slot->handle = nullptr;
            return nullptr;
        }
        // The id is the face's index in m_faceList, where outline finds it again. The list holds
        // plain pointers owned by m_faces, so entries must not be removed or reordered while
        // glyphs carrying ids are in use.
        slot->id = static_cast<int>(m_faceList.size());
        m_faceList.push_back(slot.get());
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(slot->handle, FT_SFNT_OS2));
        // The OS/2 table has a capital height only from version 2 on. Without one the unscaled
        // height of H is measured, and failing that the default share stays.
        if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
            slot->capShare = static_cast<double>(os2->sCapHeight) / slot->handle->units_per_EM;
        else if (FT_Load_Char(slot->handle, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                 slot->handle->glyph->metrics.height > 0)
            slot->capShare = static_cast<double>(slot->handle->glyph->metrics.height) / slot->handle->units_per_EM;
    }
    return slot->handle ? slot.get() : nullptr;
}

TextMetrics::Found TextMetrics::find(char32_t character, const FontSet& fonts)
{
    // The characters of an SHX big font (the East Asian ones) fill the text
    // height, where the main font's capitals stand: a substitute that draws
    // them in its place takes the height as its em, whichever font slot
    // holds them.
    const bool bigFontFillsHeight = !fonts.bigFont.empty();
    const bool bigFontCharacter = character >= kFirstEastAsianCharacter;
    // Order of preference: main font, big font, fallback. An empty path or a file that cannot be
    // opened gives a null candidate, which is skipped.
    Face* const candidates[] = {face(m_resolver.resolve(fonts.font)), face(m_resolver.resolve(fonts.bigFont, true)),
                                face(m_resolver.fallbackPath())};
    for (std::size_t slot = 0; slot < std::size(candidates); ++slot) {
        Face* candidate = candidates[slot];
        if (!candidate)
            continue;
        const Face::Advance& glyph = candidate->advance(character);
        // Only a style with a big font uses the text height as the em, and then for any glyph from
        // the second or third slot and for East Asian characters from the main font. Otherwise
        // capitals must reach the text height: at a capital share of 0.7, height 3.5 needs an em
        // of 5.
        const bool fillsHeight = bigFontFillsHeight && (slot > 0 || bigFontCharacter);
        if (glyph.ems >= 0.0)
            return {candidate, glyph.index, glyph.ems, fillsHeight ? 1.0 : 1.0 / candidate->capShare, fillsHeight,
                    glyph.bottom, glyph.top};
    }
    return {};
}

double TextMetrics::advance(char32_t character, const FontSet& fonts, double height)
{
    const Found found = find(character, fonts);
    return found.face ? found.ems * height * found.emPerHeight : 0.0;
}

std::vector<TextMetrics::Glyph> TextMetrics::layout(std::u32string_view characters, const FontSet& fonts, double height)
{
    std::vector<Glyph> glyphs;
    double x = 0.0;
    for (char32_t character : characters) {
        const Found found = find(character, fonts);
        // A character that no font holds yields no glyph and does not move x, matching the zero
        // that advance returns. The result can therefore be shorter than the input, so its indices
        // do not map to characters.
        if (!found.face)
            continue;
        const double em = height * found.emPerHeight;
        glyphs.push_back({found.face->id, found.index, x, em});
        x += found.ems * em;
    }
    return glyphs;
}

TextMetrics::InkRange TextMetrics::substituteInk(std::u32string_view characters, const FontSet& fonts, double height)
{
    InkRange range;
    for (char32_t character : characters) {
        const Found found = find(character, fonts);
        // Only glyphs whose em is the text height count. Those without ink, such as blanks, have
        // equal bottom and top and are left out.
        if (!found.face || !found.fillsHeight || found.bottom >= found.top)
            continue;
        range.bottom = std::min(range.bottom, found.bottom * height * found.emPerHeight);
        range.top = std::max(range.top, found.top * height * found.emPerHeight);
    }
    return range;
}

void TextMetrics::outline(const Glyph& glyph, GlyphOutlineSink& sink)
{
    // An id outside the list, such as the -1 of a face that never opened, draws nothing.
    if (glyph.face < 0 || static_cast<std::size_t>(glyph.face) >= m_faceList.size())
        return;
    const FT_Face handle = m_faceList[static_cast<std::size_t>(glyph.face)]->handle;
    if (FT_Load_Glyph(handle, glyph.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        handle->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    // The callbacks are plain function pointers and cannot capture, so the sink and the scale
    // reach them through this context. Points arrive at the sink in ems from the glyph's origin;
    // placing them takes the glyph's own x and em.
    struct Context {
        GlyphOutlineSink& sink;
        double unit;
    } context{sink, 1.0 / handle->units_per_EM};
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) {
        auto* c = static_cast<Context*>(user);
        c->sink.moveTo(to->x * c->unit, to->y * c->unit);
        // Returning 0 tells FreeType to go on; any other value would end the decomposition.
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        auto* c = static_cast<Context*>(user);
        c->sink.lineTo(to->x * c->unit, to->y * c->unit);
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* c = static_cast<Context*>(user);
        c->sink.quadTo(control->x * c->unit, control->y * c->unit, to->x * c->unit, to->y * c->unit);
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* user) {
        auto* c = static_cast<Context*>(user);
        c->sink.cubicTo(first->x * c->unit, first->y * c->unit, second->x * c->unit, second->y * c->unit,
                        to->x * c->unit, to->y * c->unit);
        return 0;
    };
    FT_Outline_Decompose(&handle->glyph->outline, &funcs, &context);
}

double TextMetrics::textWidth(std::string_view utf8, std::string_view fontFile, double height, double widthFactor)
{
    return textWidth(utf8, FontSet{std::string(fontFile), {}}, height, widthFactor);
}

double TextMetrics::textWidth(std::string_view utf8, const FontSet& fonts, double height, double widthFactor)
{
    double width = 0.0;
    for (char32_t character : shownCharacters(utf8))
        width += advance(character, fonts, height);
    // The factor stretches the finished sum, so advances are cached and added unstretched.
    return width * widthFactor;
}

TextMetrics::FontSet TextMetrics::styleFonts(const Database& database, std::string_view styleName)
{
    const DbObject* style = database.object(database.findRecord("STYLE", styleName));
    if (!style)
        return {};
    // Codes 3 and 4 of the style record name the main font and the big font. An empty second name
    // switches off the big font sizing in find.
    return {database.decodeText(style->value(3)), database.decodeText(style->value(4))};
}

double TextMetrics::textWidth(const Database& database, std::string_view styleName, std::string_view utf8,
                              double height, double widthFactor)
{
    return textWidth(utf8, styleFonts(database, styleName), height, widthFactor);
}

} // namespace kelto::drawkit
