#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;

// How a stretch of multiline text is shown, as its inline codes set it.
struct MtextFormat {
    std::string font;          // \f or \F; empty for the style's font
    double heightScale = 1.0;  // \H...x; relative to the entity's height
    double height = 0.0;       // \H...; an absolute height when above 0
    double widthFactor = 1.0;  // \W
    double oblique = 0.0;      // \Q, degrees
    int colorIndex = -1;       // \C; -1 keeps the entity's colour
    std::int64_t trueColor = -1;  // \c, 0xRRGGBB
    bool underline = false;    // \L \l
    bool overline = false;     // \O \o
    bool strike = false;       // \K \k
};

// The text of a multiline text entity with its inline codes read:
// paragraphs (\P) of characters, each with the format in force. Read codes:
// \P \X \~ \\ \{ \} { } \f \F \H \W \Q \T \A \p \C \c \L \l \O \o \K \k,
// \S (a stacked fraction is shown inline as top/bottom), \U+XXXX, and the
// %%d, %%p, %%c codes. An unknown code shows its letter. Braces nest at most
// kDeepestNesting deep (deeper ones are read as if absent), so any input
// reads in linear time.
class MtextContent {
public:
    static constexpr int kDeepestNesting = 64;

    struct Character {
        char32_t code;
        std::uint32_t format;  // index into formats()
    };
    using Paragraph = std::vector<Character>;

    static MtextContent parse(std::string_view utf8);
    // The whole text of an MTEXT entity (its code 3 pieces, then code 1), decoded.
    static std::string entityText(const Database& database, const DbObject& entity);

    const std::vector<MtextFormat>& formats() const { return m_formats; }
    const std::vector<Paragraph>& paragraphs() const { return m_paragraphs; }

private:
    class Reader;
    std::vector<MtextFormat> m_formats;
    std::vector<Paragraph> m_paragraphs;
};

} // namespace kelto::drawkit
