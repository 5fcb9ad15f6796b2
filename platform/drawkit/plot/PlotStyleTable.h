#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

// One plot style: how the lines of what it applies to come out on paper.
struct PlotStyle {
    std::string name;
    std::string description;
    // The ink as 0xRRGGBB; none keeps the object's own colour.
    std::optional<std::uint32_t> color;
    bool greyScale = false;
    bool dither = true;
    // Per cent of the ink laid down: 100 full, 0 none (white).
    int screening = 100;
    // Millimetres; none keeps the object's own line weight.
    std::optional<double> lineWeight;

    bool operator==(const PlotStyle& other) const;
    bool operator!=(const PlotStyle& other) const { return !(*this == other); }
};

// A plot style table: colour-dependent (".ctb", one style for each of the
// 255 colour indices) or named (".stb", styles that objects name). Tables
// are read from their files (PlotStyleFile) and only edited in memory.
class PlotStyleTable {
public:
    enum class Kind { ColorDependent, Named };
    static constexpr int kColorStyles = 255;

    PlotStyleTable() = default;
    PlotStyleTable(Kind kind, std::vector<PlotStyle> styles);

    Kind kind() const { return m_kind; }
    const std::string& description() const { return m_description; }
    void setDescription(std::string description) { m_description = std::move(description); }
    const std::vector<PlotStyle>& styles() const { return m_styles; }
    std::vector<PlotStyle>& styles() { return m_styles; }

    // The style of a colour index 1..255 in a colour-dependent table; null
    // for a named table or an index outside the range.
    const PlotStyle* styleOfColorIndex(int colorIndex) const;
    // The style of that name (without regard to case) in a named table.
    const PlotStyle* styleNamed(std::string_view name) const;

    bool operator==(const PlotStyleTable& other) const;
    bool operator!=(const PlotStyleTable& other) const { return !(*this == other); }

private:
    Kind m_kind = Kind::ColorDependent;
    std::string m_description;
    std::vector<PlotStyle> m_styles;
};

// Which kind of plot styles a layout is drawn with: none when the layout's
// flag that applies is off (plot with plot styles when plotting, display plot
// styles on screen), else colour-dependent when the drawing's PSTYLEMODE is
// on and named when it is off.
enum class PlotStyleType { None = 0, ColorDependent = 1, Named = 2 };
PlotStyleType plotStyleType(bool flagThatApplies, bool colorDependentMode);

} // namespace kelto::drawkit
