#pragma once

namespace kelto::drawkit {

class TextMetrics;

// The fonts a drawing is drawn with when its program sets none: TrueType and
// OpenType files in the "fonts" folder beside the program and in the
// system's font folder, "wqy-zenhei.ttc" for every missing font and glyph,
// and the substitute "simsun.ttc" of Windows hosts standing for it.
class StandardFonts {
public:
    static constexpr const char* kFallbackFont = "wqy-zenhei.ttc";
    static constexpr const char* kSubstitute = "simsun.ttc";

    // One for the process; use it on one thread only.
    static TextMetrics& metrics();
};

} // namespace kelto::drawkit
