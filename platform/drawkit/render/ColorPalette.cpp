/*
 * Fills a table of 256 colours from a background and a foreground, and looks colours up in it by
 * index. The named factories differ just in the pair they pass to the constructor, which sets
 * entries 0 and 7 from it and computes the rest. Nothing changes the table afterwards, so a
 * palette can be copied and read freely.
 */
#include "platform/drawkit/render/ColorPalette.h"

namespace kelto::drawkit {

namespace {

constexpr int kFirstHueEntry = 10;
constexpr int kFirstGreyEntry = 250;

// Entries 10 to 249: 24 hues 15 degrees apart, each in five shades of
// decreasing value, every shade once full and once half saturated.
QRgb hueEntry(int index)
{
    // The last digit picks the shade and an odd index the half saturated form. Index 31 has hue (3
    // - 1) * 15 = 30, value 255 and lowest 127.5; halfway through sector 0, rising is 191.25,
    // which gives (255, 191, 127) once the fractions are cut off.
    static constexpr int kValues[] = {255, 204, 153, 127, 76};
    const double hue = (index / 10 - 1) * 15.0;
    const double value = kValues[(index % 10) / 2];
    const double lowest = index % 2 ? value * 0.5 : 0.0;
    const int sector = static_cast<int>(hue / 60.0);
    const double rising = lowest + (value - lowest) * (hue / 60.0 - sector);
    const double falling = value - (value - lowest) * (hue / 60.0 - sector);
    double rgb[3] = {};
    switch (sector) {
    case 0: rgb[0] = value; rgb[1] = rising; rgb[2] = lowest; break;
    case 1: rgb[0] = falling; rgb[1] = value; rgb[2] = lowest; break;
    case 2: rgb[0] = lowest; rgb[1] = value; rgb[2] = rising; break;
    case 3: rgb[0] = lowest; rgb[1] = falling; rgb[2] = value; break;
    case 4: rgb[0] = rising; rgb[1] = lowest; rgb[2] = value; break;
    default: rgb[0] = value; rgb[1] = lowest; rgb[2] = falling; break;
    }
    return qRgb(static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2]));
}

} // namespace

ColorPalette::ColorPalette(QRgb background, QRgb foreground)
{
    static constexpr QRgb kNamed[] = {qRgb(255, 0, 0),   qRgb(255, 255, 0), qRgb(0, 255, 0),
                                      qRgb(0, 255, 255), qRgb(0, 0, 255),   qRgb(255, 0, 255)};
    static constexpr int kGreys[] = {51, 80, 105, 130, 190, 255};
    m_entries[0] = background;
    for (int index = 1; index <= 6; ++index)
        m_entries[index] = kNamed[index - 1];
    m_entries[7] = foreground;
    m_entries[8] = qRgb(128, 128, 128);
    m_entries[9] = qRgb(192, 192, 192);
    for (int index = kFirstHueEntry; index < kFirstGreyEntry; ++index)
        m_entries[index] = hueEntry(index);
    for (int index = kFirstGreyEntry; index < 256; ++index) {
        const int grey = kGreys[index - kFirstGreyEntry];
        m_entries[index] = qRgb(grey, grey, grey);
    }
}

ColorPalette ColorPalette::dark()
{
    return ColorPalette(qRgb(0, 0, 0), qRgb(255, 255, 255));
}

ColorPalette ColorPalette::light()
{
    return ColorPalette(qRgb(255, 255, 255), qRgb(0, 0, 0));
}

ColorPalette ColorPalette::forBackground(const QColor& background)
{
    const bool light = background.red() >= 128 || background.green() >= 128 || background.blue() >= 128;
    // QColor::rgb() gives an opaque colour, so a translucent background loses its alpha here.
    return ColorPalette(background.rgb(), light ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
}

QRgb ColorPalette::entry(int index) const
{
    // Indices come from drawings, so the range is checked before the array is read.
    return index >= 0 && index < 256 ? m_entries[index] : m_entries[7];
}

} // namespace kelto::drawkit
