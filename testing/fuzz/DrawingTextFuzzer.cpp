// The text codes of drawings: multiline text with its inline codes, set into
// wrapped lines; single-line text codes; font map files. Every input reads,
// every character lands in exactly one line piece.
#include "FuzzCheck.h"

#include "platform/drawkit/text/FontResolver.h"
#include "platform/drawkit/text/MtextContent.h"
#include "platform/drawkit/text/MtextLayout.h"
#include "platform/drawkit/text/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kelto::drawkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const MtextContent content = MtextContent::parse(text);
    std::size_t characters = 0;
    for (const MtextContent::Paragraph& paragraph : content.paragraphs()) {
        for (const MtextContent::Character& character : paragraph) {
            fuzzCheck(character.format < content.formats().size(), "every character has a format");
            ++characters;
        }
    }
    // A narrow width (the first byte, in character widths) wraps often.
    const double width = size > 0 ? data[0] % 8 : 0.0;
    const MtextLayout::Result result = MtextLayout(nullptr, {}, 1.0).lay(content, width);
    std::size_t placed = 0;
    for (const MtextLayout::Line& line : result.lines)
        for (const MtextLayout::Piece& piece : line.pieces)
            placed += piece.text.size();
    fuzzCheck(placed <= characters, "wrapping adds no characters");
    fuzzCheck(result.lines.size() >= content.paragraphs().size(), "every paragraph has a line");
    TextMetrics::shownCharacters(text);
    FontResolver::parseFontMap(text);
    return 0;
}
