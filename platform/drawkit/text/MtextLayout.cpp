/*
 * Breaks parsed multiline text into lines and places them below a top edge at y = 0. lay()
 * measures each character, lets wrap() cut a line that grows too wide, and then turns every line
 * into pieces of one format through piecesOf() and gives it a baseline. The static helpers read
 * attachment and rotation from the entity and give the offsets by which a caller can shift the
 * finished lines.
 */
#include "platform/drawkit/text/MtextLayout.h"

#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/geometry/Angles.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

// The no-break space U+00A0 is left out on purpose of the break rule: a line does not break after
// it, and trimBlanks() keeps it.
bool isBlank(char32_t code)
{
    return code == U' ' || code == U'\t';
}

// Scripts written without blanks between words break beside any character.
bool isCjk(char32_t code)
{
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF) || code >= 0x20000;
}

template <typename Placed>
bool breaksBetween(const Placed& before, const Placed& after)
{
    // There is no break before a blank that follows a word, so the blank stays on the upper line,
    // where wrap() trims it.
    return isBlank(before.code) || isCjk(before.code) || isCjk(after.code);
}

template <typename Placed>
void trimBlanks(std::vector<Placed>& characters)
{
    while (!characters.empty() && isBlank(characters.back().code))
        characters.pop_back();
}

} // namespace

int MtextLayout::attachmentOf(const DbObject& entity)
{
    // A missing value counts as 1, and 0 or 12 become 1 or 9. This keeps the column and row
    // computed below within 0 to 2.
    return static_cast<int>(std::clamp<long long>(entity.integer(71).value_or(1), 1, 9));
}

double MtextLayout::rotationOf(const DbObject& entity)
{
    // The direction vector wins over the angle of code 50, so (0, 1) gives 90 degrees. A vector
    // without length in x and y says nothing about direction and leaves the decision to code 50.
    if (const auto direction = entity.point(11); direction && (direction->x != 0.0 || direction->y != 0.0))
        return std::atan2(direction->y, direction->x) * 180.0 / kPi;
    // In degrees, whatever the format's description says.
    const double rotation = entity.real(50).value_or(0.0);
    return std::isfinite(rotation) ? rotation : 0.0;
}

double MtextLayout::lineStart(int attachment, double lineWidth)
{
    // Attachments count along rows of three. For 6 the column is 5 % 3 = 2 and the line starts a
    // full width to the left; for 5 it is 1, half a width.
    const int column = (attachment - 1) % 3;
    return -lineWidth * 0.5 * column;
}

double MtextLayout::top(int attachment, double height)
{
    // For 6 the row is 5 / 3 = 1, which raises the top by half the height; 7 to 9 raise it by the
    // whole height.
    const int row = (attachment - 1) / 3;
    return height * 0.5 * row;
}

// The metrics may be null, in which case advanceOf() estimates. The pointer is stored as given and
// has to stay valid while lay() runs.
MtextLayout::MtextLayout(TextMetrics* metrics, TextMetrics::FontSet styleFonts, double height)
    : m_metrics(metrics), m_styleFonts(std::move(styleFonts)), m_height(height)
{
}

TextMetrics::FontSet MtextLayout::fontsOf(const MtextFormat& format) const
{
    // An inline font replaces the style's main font, while the big font remains that of the style.
    return format.font.empty() ? m_styleFonts : TextMetrics::FontSet{format.font, m_styleFonts.bigFont};
}

double MtextLayout::heightOf(const MtextFormat& format) const
{
    // An absolute height hides the scale, even one set by an earlier code.
    return format.height > 0.0 ? format.height : m_height * format.heightScale;
}

double MtextLayout::advanceOf(char32_t code, const MtextFormat& format)
{
    const double height = heightOf(format);
    const double factor = std::isfinite(format.widthFactor) && format.widthFactor > 0.0 ? format.widthFactor : 1.0;
    // A no-break space is measured as an ordinary blank, so both take the same room.
    const double advance = m_metrics ? m_metrics->advance(code == U'\u00A0' ? U' ' : code, fontsOf(format), height)
                                     : height * TextMetrics::kEstimatedCharacterShare;
    return advance * factor;
}

// Expects at least two characters, the last of them not a blank. With "ab cd" too wide at 'd', the
// last break lies behind the blank: "ab" goes to `out` and `line` goes on as "cd".
void MtextLayout::wrap(std::vector<Placed>& line, std::vector<std::vector<Placed>>& out) const
{
    // `line` overflows with its last character: cut it at its last break.
    const Placed next = line.back();
    line.pop_back();
    std::size_t cut = 0;
    for (std::size_t k = line.size(); k > 0 && cut == 0; --k) {
        // The character taken off still counts as the right neighbour of the last one, so a break
        // directly before it is found.
        const Placed& after = k < line.size() ? line[k] : next;
        if (breaksBetween(line[k - 1], after))
            cut = k;
    }
    // A word without any break is split just before the character that overflows.
    if (cut == 0)
        cut = line.size();
    std::vector<Placed> rest(line.begin() + static_cast<std::ptrdiff_t>(cut), line.end());
    line.resize(cut);
    trimBlanks(line);
    out.push_back(std::move(line));
    rest.erase(rest.begin(), std::find_if(rest.begin(), rest.end(), [](const Placed& p) { return !isBlank(p.code); }));
    rest.push_back(next);
    line = std::move(rest);
}

MtextLayout::Line MtextLayout::piecesOf(const std::vector<Placed>& characters, const MtextContent& content) const
{
    Line line;
    for (const Placed& placed : characters) {
        // Compares format indexes and not their contents, so equal formats stored twice start
        // separate pieces.
        if (line.pieces.empty() || line.pieces.back().format != placed.format) {
            Piece piece;
            piece.format = placed.format;
            piece.x = line.width;
            piece.height = heightOf(content.formats()[placed.format]);
            line.pieces.push_back(std::move(piece));
        }
        line.pieces.back().text.push_back(placed.code);
        line.pieces.back().width += placed.advance;
        line.width += placed.advance;
    }
    return line;
}

MtextLayout::Result MtextLayout::lay(const MtextContent& content, double wrapWidth, double spacingFactor)
{
    std::vector<std::vector<Placed>> lines;
    for (const MtextContent::Paragraph& paragraph : content.paragraphs()) {
        std::vector<Placed> line;
        double width = 0.0;
        for (const MtextContent::Character& character : paragraph) {
            const double advance = advanceOf(character.code, content.formats()[character.format]);
            line.push_back({character.code, character.format, advance});
            width += advance;
            // A blank may run past the width without starting a line. Asking for two characters
            // leaves a single one wider than the width on its line, and a width of 0 or less turns
            // wrapping off.
            if (wrapWidth > 0.0 && line.size() > 1 && !isBlank(character.code) && width > wrapWidth) {
                wrap(line, lines);
                width = 0.0;
                for (const Placed& kept : line)
                    width += kept.advance;
            }
        }
        // An empty paragraph adds an empty line, which keeps its vertical space.
        lines.push_back(std::move(line));
    }

    const double spacing = std::isfinite(spacingFactor) && spacingFactor > 0.0 ? spacingFactor : 1.0;
    Result result;
    double baseline = 0.0;
    for (const std::vector<Placed>& characters : lines) {
        Line line = piecesOf(characters, content);
        // A line without pieces has no height of its own and takes that of the entity.
        double height = line.pieces.empty() ? m_height : 0.0;
        for (const Piece& piece : line.pieces)
            height = std::max(height, piece.height);
        // The first line goes down by its plain height and the others by their height times both
        // spacing factors. With heights 2 and 3 the baselines are -2 and -2 - 3 * kLineSpacing *
        // spacing.
        baseline -= result.lines.empty() ? height : height * kLineSpacing * spacing;
        line.baseline = baseline;
        result.lines.push_back(std::move(line));
    }
    // Reaches from the top edge to the last baseline; what hangs below that baseline is not
    // counted.
    result.height = -baseline;
    return result;
}

} // namespace kelto::drawkit
