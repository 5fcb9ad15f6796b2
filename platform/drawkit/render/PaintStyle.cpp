/*
 * Turns a drawn colour and line weight into the ink and pen width put on the device. A colour is
 * first resolved through the palette or taken as true colour, then restyled by its plot style if
 * it has one, and last passed through the colour policy, so the policy has the final word. Pen
 * widths follow the same plot style lookup and end in one scaling step shared by both overloads.
 */
#include "platform/drawkit/render/PaintStyle.h"

#include "platform/drawkit/plot/PlotStyleTable.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

// A scale that is not finite or not above zero becomes 0, which penWidth turns into one-pixel
// lines.
PaintStyle::PaintStyle(ColorPalette palette, ColorPolicy policy, double lineWeightScale)
    : m_palette(palette)
    , m_policy(policy)
    , m_lineWeightScale(std::isfinite(lineWeightScale) && lineWeightScale > 0.0 ? lineWeightScale : 0.0)
{
}

namespace {

constexpr int kHundredthsPerMillimetre = 100;

// Screening lays down that per cent of the ink on white paper.
int screened(int channel, int screening)
{
    // Channel 55 at screening 50 gives 255 - 200 * 50 / 100 = 155; at 100 the channel is
    // unchanged, at 0 it is white.
    return 255 - (255 - channel) * screening / 100;
}

QRgb styled(QRgb color, const PlotStyle& style)
{
    // The order matters: the style's own ink replaces the drawn one before greying, and screening
    // lightens the result.
    if (style.color)
        color = qRgb(int(*style.color >> 16) & 0xFF, int(*style.color >> 8) & 0xFF, int(*style.color) & 0xFF);
    if (style.greyScale) {
        const int grey = qGray(color);
        color = qRgb(grey, grey, grey);
    }
    return qRgb(screened(qRed(color), style.screening), screened(qGreen(color), style.screening),
                screened(qBlue(color), style.screening));
}

} // namespace

const PlotStyle* PaintStyle::plotStyleOf(const DrawColor& color) const
{
    // True colours have no index to look up, so a plot style table never touches them.
    return m_plotStyles && !color.isTrue ? m_plotStyles->styleOfColorIndex(color.colorIndex) : nullptr;
}

QRgb PaintStyle::color(const DrawColor& color) const
{
    const QRgb drawn = color.isTrue ? color.trueColor : m_palette.entry(color.colorIndex);
    const PlotStyle* style = plotStyleOf(color);
    return applyPolicy(style ? styled(drawn, *style) : drawn);
}

double PaintStyle::penWidth(const DrawColor& color, int lineWeight) const
{
    const PlotStyle* style = plotStyleOf(color);
    // The style gives millimetres: 0.25 becomes 25 hundredths, the unit the other overload scales.
    if (style && style->lineWeight)
        return penWidth(int(std::lround(*style->lineWeight * kHundredthsPerMillimetre)));
    return penWidth(lineWeight);
}

QRgb PaintStyle::paletteColor(int index) const
{
    return applyPolicy(m_palette.entry(index));
}

double PaintStyle::penWidth(int lineWeight) const
{
    return std::max(1.0, lineWeight * m_lineWeightScale);
}

QRgb PaintStyle::applyPolicy(QRgb color) const
{
    switch (m_policy) {
    case ColorPolicy::Monochrome:
        return m_palette.foreground();
    case ColorPolicy::GreyScale: {
        const int grey = qGray(color);
        return qRgb(grey, grey, grey);
    }
    case ColorPolicy::AsIs:
        break;
    }
    return color;
}

} // namespace kelto::drawkit
