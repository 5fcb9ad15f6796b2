#pragma once
#include "platform/drawkit/text/TextMetrics.h"

#include <QPainterPath>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kelto::drawkit {

// Glyph outlines as painter paths, each read from its font once. A line of
// glyphs becomes one path in the text's own frame (baseline on y = 0), filled
// by the non-zero rule as fonts expect, so text is drawn as outlines on
// every device: the screen, images and PDF files alike.
class GlyphPaths {
public:
    explicit GlyphPaths(TextMetrics& metrics) : m_metrics(metrics) {}

    // `xScale` stretches along the baseline (the width factor), `yScale`
    // across it; `oblique` slants the glyphs, in degrees.
    QPainterPath line(const std::vector<TextMetrics::Glyph>& glyphs, double xScale, double yScale, double oblique);

private:
    const QPainterPath& glyph(const TextMetrics::Glyph& glyph);

    TextMetrics& m_metrics;
    std::unordered_map<std::uint64_t, QPainterPath> m_glyphs;
};

} // namespace kelto::drawkit
