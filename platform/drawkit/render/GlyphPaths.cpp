/*
 * Builds one painter path for a line of text from font outlines. Each outline is cached unscaled
 * by face and index, and line() applies size, width, slant and position to a mapped copy. One
 * cached outline thus serves texts of every size and slant.
 */
#include "platform/drawkit/render/GlyphPaths.h"

#include "platform/drawkit/geometry/Angles.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

// Slants beyond this draw as this: a text at 90 degrees would have no height.
constexpr double kSteepestOblique = 85.0;

class PathSink : public GlyphOutlineSink {
public:
    explicit PathSink(QPainterPath& path) : m_path(path) {}
    void moveTo(double x, double y) override { m_path.moveTo(x, y); }
    void lineTo(double x, double y) override { m_path.lineTo(x, y); }
    void quadTo(double cx, double cy, double x, double y) override { m_path.quadTo(cx, cy, x, y); }
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override
    {
        m_path.cubicTo(c1x, c1y, c2x, c2y, x, y);
    }

private:
    QPainterPath& m_path;
};

} // namespace

const QPainterPath& GlyphPaths::glyph(const TextMetrics::Glyph& glyph)
{
    // Face in the upper 32 bits, index in the lower: face 2, index 65 gives 2 * 2^32 + 65.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyph.face)) << 32) | glyph.index;
    const auto known = m_glyphs.find(key);
    if (known != m_glyphs.end())
        return known->second;
    QPainterPath path;
    PathSink sink(path);
    m_metrics.outline(glyph, sink);
    path.closeSubpath();
    // Empty outlines are cached too. References to elements of an unordered_map survive rehashing,
    // so the result stays valid as more glyphs are added.
    return m_glyphs.emplace(key, std::move(path)).first->second;
}

QPainterPath GlyphPaths::line(const std::vector<TextMetrics::Glyph>& glyphs, double xScale, double yScale,
                              double oblique)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // A slant that is not finite counts as upright; 15 degrees gives about 0.268 sideways per unit
    // of height.
    const double slant = std::tan(std::clamp(std::isfinite(oblique) ? oblique : 0.0, -kSteepestOblique,
                                             kSteepestOblique) * kPi / 180.0);
    for (const TextMetrics::Glyph& placed : glyphs) {
        const QPainterPath& outline = glyph(placed);
        if (outline.isEmpty())
            continue;
        // The sideways shift grows with the scaled height and ignores xScale, so the width factor
        // does not alter the slant angle.
        const QTransform toLine(placed.em * xScale, 0, slant * placed.em * yScale, placed.em * yScale,
                                placed.x * xScale, 0);
        path.addPath(toLine.map(outline));
    }
    return path;
}

} // namespace kelto::drawkit
