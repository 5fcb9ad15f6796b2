/*
 * Measures single-line texts by adding up glyph advances read through FreeType. The constructor
 * indexes the font files by lower-case name; fontPath() resolves a name against that index, and
 * face() opens the file on first use and caches it by path. textWidth() expands the text codes,
 * takes each character from the requested font or else from the fallback, and scales by the height
 * of capitals. FreeType faces belong to their library, so they must be released before it.
 */
#include "platform/drawkit/TextMetrics.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/DbObject.h"
#include "platform/drawkit/TextCodec.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cctype>
#include <filesystem>
#include <system_error>

namespace kelto::drawkit {

namespace {

// Used when a font yields neither a cap height nor a measurable H.
constexpr double kDefaultCapShare = 0.7;

std::string lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool isFontFile(const std::filesystem::path& path)
{
    const std::string extension = lower(path.extension().string());
    return extension == ".ttf" || extension == ".ttc" || extension == ".otf";
}

std::vector<char32_t> codePoints(std::string_view utf8)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        // The second condition guards against a sequence cut off at the end of the text; a stray
        // byte counts as a character with its own value.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(cp);
        i += length;
    }
    return points;
}

// The characters a single-line text shows: control codes replaced by the
// characters they stand for, underline and overline switches left out.
std::vector<char32_t> shownCharacters(std::string_view utf8)
{
    const std::vector<char32_t> raw = codePoints(TextCodec::expandEscapes(utf8));
    std::vector<char32_t> shown;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A code needs two percent signs and one more character, so a single % or a %% at the very
        // end is shown as it stands.
        if (raw[i] != U'%' || i + 2 >= raw.size() || raw[i + 1] != U'%') {
            shown.push_back(raw[i]);
            continue;
        }
        const char32_t code = raw[i + 2];
        i += 2;
        // Letters work in either case: 45%%D shows 45 and a degree sign. The switches u, o and k
        // add nothing to the width.
        switch (std::tolower(static_cast<int>(code))) {
        case 'd': shown.push_back(U'\u00B0'); break;
        case 'p': shown.push_back(U'\u00B1'); break;
        case 'c': shown.push_back(U'\u2300'); break;
        case '%': shown.push_back(U'%'); break;
        case 'u': case 'o': case 'k': break;
        default:
            // Three digits give a character number: %%065 is 0 * 100 + 6 * 10 + 5 = 65, the letter
            // A. An unknown code shows its own character without the percent signs.
            if (code >= U'0' && code <= U'9' && i + 2 < raw.size()) {
                shown.push_back((code - U'0') * 100 + (raw[i + 1] - U'0') * 10 + (raw[i + 2] - U'0'));
                i += 2;
            } else {
                shown.push_back(code);
            }
        }
    }
    return shown;
}

} // namespace

struct TextMetrics::Library {
    FT_Library handle = nullptr;
    Library() { FT_Init_FreeType(&handle); }
    ~Library() { FT_Done_FreeType(handle); }
};

struct TextMetrics::Face {
    FT_Face handle = nullptr;
    double capShare = kDefaultCapShare;
    ~Face()
    {
        if (handle)
            FT_Done_Face(handle);
    }
    // Advance of the glyph in ems; negative when the font lacks it.
    double advance(char32_t character) const
    {
        // Glyph index 0 is the font's "missing" glyph; reporting it as -1 lets textWidth() try the
        // next font.
        const FT_UInt glyph = FT_Get_Char_Index(handle, character);
        if (glyph == 0 || FT_Load_Glyph(handle, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return -1.0;
        // With FT_LOAD_NO_SCALE the advance is in font units, so 1024 in a font of 2048 units per
        // em is 0.5 em.
        return static_cast<double>(handle->glyph->metrics.horiAdvance) / handle->units_per_EM;
    }
};

TextMetrics::TextMetrics(std::vector<std::string> fontFolders, std::string fallbackFont)
    : m_fallback(std::move(fallbackFont)), m_library(std::make_unique<Library>())
{
    for (const std::string& folder : fontFolders) {
        std::error_code error;
        // The error_code overloads keep a missing or unreadable folder from throwing; its loop
        // simply ends.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // emplace keeps the first entry for a name, so a font in an earlier folder wins over
            // one of the same name in a later folder.
            if (it->is_regular_file(error) && isFontFile(it->path()))
                m_files.emplace(lower(it->path().filename().string()), it->path().string());
        }
    }
}

TextMetrics::~TextMetrics()
{
    // FT_Done_FreeType also destroys faces that are still open, so the faces have to go while the
    // library is alive.
    m_faces.clear();
}

std::string TextMetrics::fontPath(std::string_view fontFile) const
{
    const std::string name = lower(std::filesystem::path(std::string(fontFile)).filename().string());
    // The name is tried as given, then with each extension: "Arial" finds arial.ttf. A name such
    // as simplex.shx matches no indexed file and gives an empty path.
    for (const std::string& candidate : {name, name + ".ttf", name + ".ttc", name + ".otf"}) {
        const auto found = m_files.find(candidate);
        if (found != m_files.end())
            return found->second;
    }
    return {};
}

TextMetrics::Face* TextMetrics::face(std::string_view fontFile)
{
    const std::string path = fontPath(fontFile);
    if (path.empty())
        return nullptr;
    // The slot stays in the map even if opening fails; its null handle makes later calls return
    // nullptr without trying the file again.
    auto& slot = m_faces[path];
    if (!slot) {
        slot = std::make_unique<Face>();
        if (FT_New_Face(m_library->handle, path.c_str(), 0, &slot->handle) != 0) {
            slot->handle = nullptr;
            return nullptr;
        }
        // The OS/2 table holds a cap height from version 2 on. For older tables or a zero value
        // the height of the letter H is measured instead.
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(slot->handle, FT_SFNT_OS2));
        if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
            slot->capShare = static_cast<double>(os2->sCapHeight) / slot->handle->units_per_EM;
        else if (FT_Load_Char(slot->handle, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                 slot->handle->glyph->metrics.height > 0)
            slot->capShare = static_cast<double>(slot->handle->glyph->metrics.height) / slot->handle->units_per_EM;
    }
    return slot->handle ? slot.get() : nullptr;
}

double TextMetrics::textWidth(std::string_view utf8, std::string_view fontFile, double height, double widthFactor)
{
    Face* primary = face(fontFile);
    Face* fallback = face(m_fallback);
    double width = 0.0;
    for (char32_t character : shownCharacters(utf8)) {
        for (Face* candidate : {primary, fallback}) {
            const double ems = candidate ? candidate->advance(character) : -1.0;
            if (ems >= 0.0) {
                // Dividing by the cap share turns the capital height into the em size: height 3.5
                // and share 0.7 give an em of 5, so an advance of 0.6 em adds 3. The share is that
                // of the font supplying the glyph, which keeps capitals equally high in both
                // fonts. A character that neither font has adds nothing.
                width += ems * height / candidate->capShare;
                break;
            }
        }
    }
    return width * widthFactor;
}

double TextMetrics::textWidth(const Database& database, std::string_view styleName, std::string_view utf8,
                              double height, double widthFactor)
{
    const DbObject* style = database.object(database.findRecord("STYLE", styleName));
    // An unknown style gives an empty font name, which resolves to no file, so the fallback font
    // measures the whole text.
    const std::string font = style ? database.decodeText(style->value(3)) : std::string();
    return textWidth(utf8, font, height, widthFactor);
}

} // namespace kelto::drawkit
