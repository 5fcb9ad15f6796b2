#pragma once
#include "platform/drawkit/render/ColorPalette.h"
#include "platform/drawkit/render/DrawColor.h"

#include <memory>

namespace kelto::drawkit {

class PlotStyleTable;
struct PlotStyle;

// How colours are output: as drawn, all in the palette's foreground colour
// (monochrome), or as greys of the same brightness.
enum class ColorPolicy { AsIs, Monochrome, GreyScale };

// How primitives become pixels: the palette, the colour policy and the line
// weight scale (device pixels per hundredth of a millimetre; 0 draws every
// line one pixel wide, as a screen does with line weights hidden). A
// colour-dependent plot style table, when given, restyles what is drawn in
// a colour index: its ink, grey scale, screening and line weight.
class PaintStyle {
public:
    PaintStyle() = default;
    PaintStyle(ColorPalette palette, ColorPolicy policy, double lineWeightScale);

    const ColorPalette& palette() const { return m_palette; }
    ColorPolicy policy() const { return m_policy; }
    double lineWeightScale() const { return m_lineWeightScale; }

    void setPlotStyles(std::shared_ptr<const PlotStyleTable> table) { m_plotStyles = std::move(table); }
    const PlotStyleTable* plotStyles() const { return m_plotStyles.get(); }

    QRgb color(const DrawColor& color) const;
    // The colour of a palette entry under the policy (borders, sheet edges).
    QRgb paletteColor(int index) const;
    // Pen width in device pixels for a line weight in hundredths of a
    // millimetre; never below one pixel.
    double penWidth(int lineWeight) const;
    // The same for a line of that colour, whose plot style may set the weight.
    double penWidth(const DrawColor& color, int lineWeight) const;

private:
    QRgb applyPolicy(QRgb color) const;
    const PlotStyle* plotStyleOf(const DrawColor& color) const;

    ColorPalette m_palette = ColorPalette::dark();
    ColorPolicy m_policy = ColorPolicy::AsIs;
    double m_lineWeightScale = 0.0;
    std::shared_ptr<const PlotStyleTable> m_plotStyles;
};

} // namespace kelto::drawkit
