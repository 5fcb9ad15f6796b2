#pragma once

namespace kelto::drawkit {
class TextMetrics;
}

namespace kelto::acad {

// The fonts texts are measured with: the "fonts" folder beside the host
// program (AutoCAD's own fonts folder, where the installer copies fonts),
// then the system's fonts; a font a style names that is found in neither
// (an SHX font, a Windows font) is replaced by WenQuanYi Zen Hei, which
// holds the Chinese characters title blocks use. Made on first use; the
// host's main thread only.
class DrawingFonts {
public:
    static drawkit::TextMetrics& metrics();
};

} // namespace kelto::acad
