#pragma once
#include "platform/drawkit/text/MtextContent.h"
#include "platform/drawkit/text/TextMetrics.h"

#include <string>
#include <vector>

namespace kelto::drawkit {

// Multiline text set into lines: paragraphs wrapped at the reference width
// (after a blank, or beside a CJK character; a word longer than the width
// is broken where it overflows), each line cut into pieces of one format.
// Without text metrics every character is estimated at 0.7 of its height.
class MtextLayout {
public:
    // Distance of two baselines in text heights at line spacing factor 1.
    static constexpr double kLineSpacing = 5.0 / 3.0;

    struct Piece {
        std::u32string text;
        std::uint32_t format = 0;
        double x = 0.0;       // from the line's start
        double width = 0.0;
        double height = 0.0;  // the format's text height
    };
    struct Line {
        std::vector<Piece> pieces;
        double width = 0.0;
        double baseline = 0.0;  // below the top of the text (negative)
    };
    struct Result {
        std::vector<Line> lines;
        double height = 0.0;  // from the top of the first line's capitals to the last baseline
    };

    MtextLayout(TextMetrics* metrics, TextMetrics::FontSet styleFonts, double height);

    // The entity's attachment point, 1 (top left) to 9 (bottom right).
    static int attachmentOf(const DbObject& entity);
    // The turn of the entity's x axis in degrees.
    static double rotationOf(const DbObject& entity);
    // Where a line starts and where the text's top lies, from the insertion point.
    static double lineStart(int attachment, double lineWidth);
    static double top(int attachment, double height);

    // `wrapWidth` 0 (or less) wraps only at paragraph ends.
    Result lay(const MtextContent& content, double wrapWidth, double spacingFactor = 1.0);
    TextMetrics::FontSet fontsOf(const MtextFormat& format) const;
    double heightOf(const MtextFormat& format) const;

private:
    struct Placed {
        char32_t code;
        std::uint32_t format;
        double advance;
    };
    void wrap(std::vector<Placed>& line, std::vector<std::vector<Placed>>& out) const;
    Line piecesOf(const std::vector<Placed>& characters, const MtextContent& content) const;
    double advanceOf(char32_t code, const MtextFormat& format);

    TextMetrics* m_metrics;
    TextMetrics::FontSet m_styleFonts;
    double m_height;
};

} // namespace kelto::drawkit
