#pragma once
#include "platform/drawkit/geometry/Extents.h"
#include "platform/drawkit/geometry/GeometryWalker.h"
#include "platform/drawkit/text/MtextContent.h"
#include "platform/drawkit/text/TextMetrics.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;

// A run of characters of one font and size as a text entity shows it: the
// glyphs laid out from the origin of the run's frame along its x axis
// (baseline at y = 0, at factor 1), scaled, slanted and placed by `frame`
// in the coordinates of the entity's block. Its box is 0..width along the
// baseline and 0..boxHeight up, grown to the ink of big-font substitutes
// and the rules its format draws.
struct TextRun {
    // Underline, overline and strike-through, by the run's box height.
    static constexpr double kUnderline = -0.2;
    static constexpr double kOverline = 1.2;
    static constexpr double kStrike = 0.5;

    std::u32string characters;
    TextMetrics::FontSet fonts;
    double height = 0.0;  // the text height the glyphs are laid out at
    double xScale = 1.0;
    double yScale = 1.0;
    double oblique = 0.0;  // degrees
    MtextFormat format;    // a multiline text piece's colour and rules
    double width = 0.0;
    double boxHeight = 0.0;
    // How far the ink of its glyphs drawn in place of a big font's reaches
    // below the baseline and up, where the text metrics tell.
    double inkBottom = 0.0;
    double inkTop = 0.0;
    Placement frame;

    // Where the rules the format asks for lie, by the box's height.
    std::vector<double> rules() const;
    void addBoundsTo(Extents& box) const;
};

// The runs of texts, attributes, attribute definitions (the tag when
// standing alone, the value of a constant one inside a block) and
// multiline texts (their lines wrapped, a run for each piece of one
// format), in one place for what is measured and what is drawn. Widths come
// from the text metrics when given, else from an estimate of 0.7 height per
// character. A text without a positive height has no runs.
class TextRunMaker {
public:
    TextRunMaker(const Database& database, TextMetrics* metrics);

    static bool makes(std::string_view type);
    std::vector<TextRun> of(const DbObject& entity, bool insideReference) const;

private:
    void singleLine(const DbObject& entity, bool insideReference, std::vector<TextRun>& runs) const;
    void multiline(const DbObject& entity, std::vector<TextRun>& runs) const;
    TextMetrics::FontSet fontsOf(const DbObject& entity) const;
    double measuredWidth(std::string_view text, const TextMetrics::FontSet& fonts, double height,
                         double widthFactor) const;

    const Database& m_database;
    TextMetrics* m_metrics;
};

} // namespace kelto::drawkit
