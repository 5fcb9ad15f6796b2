#pragma once
#include <QColor>
#include <QRgb>

#include <array>

namespace kelto::drawkit {

// The 256 colours of the drawing programs' colour indices. Entry 0 is the
// background and entry 7 the colour that stands out on it, so the two are
// swapped between the dark palette (black background, white 7) and the light
// one (white background, black 7); every other entry is the same in both.
class ColorPalette {
public:
    static ColorPalette dark();
    static ColorPalette light();
    // The palette for a background colour: light when any of its red, green
    // or blue values is 128 or more, else dark. Entry 0 is that colour.
    static ColorPalette forBackground(const QColor& background);

    // An index outside 0..255 gives entry 7.
    QRgb entry(int index) const;
    QRgb background() const { return m_entries[0]; }
    QRgb foreground() const { return m_entries[7]; }

private:
    explicit ColorPalette(QRgb background, QRgb foreground);

    std::array<QRgb, 256> m_entries{};
};

} // namespace kelto::drawkit
