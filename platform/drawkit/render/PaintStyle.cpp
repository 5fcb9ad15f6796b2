#include "platform/drawkit/render/PaintStyle.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

PaintStyle::PaintStyle(ColorPalette palette, ColorPolicy policy, double lineWeightScale)
    : m_palette(palette)
    , m_policy(policy)
    , m_lineWeightScale(std::isfinite(lineWeightScale) && lineWeightScale > 0.0 ? lineWeightScale : 0.0)
{
}

QRgb PaintStyle::color(const DrawColor& color) const
{
    return applyPolicy(color.isTrue ? color.trueColor : m_palette.entry(color.colorIndex));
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
