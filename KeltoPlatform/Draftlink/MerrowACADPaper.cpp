/*
 * Picks the candidate blocks a drawing really defines and squeezes attribute texts into their
 * cells. Locating the title block stores its scale, which the fitting methods multiply their
 * limits by, so it has to run before them; until then the scale is 1. Fitting sets the text,
 * measures it at a starting width factor and reduces that factor in proportion when the text is
 * too wide.
 */
#include "KeltoPlatform/Draftlink/MerrowACADPaper.h"

#include "KeltoPlatform/Draftlink/BlockLookup.h"
#include "KeltoPlatform/Draftlink/DecimalText.h"
#include "KeltoPlatform/Draftlink/PaperFieldNames.h"
#include "platform/acad/Attribute.h"

#include <cmath>

using namespace kelto::acad;

namespace {

constexpr double kNoFactor = 0.00001;
// Detail-table texts keep a little air to the cell's right edge.
constexpr double kRowFill = 0.97;

double measuredWidth(const Attribute& text)
{
    // An empty box has no usable corners; width 0 then means the text never counts as too wide.
    const Box box = text.geomExtents();
    return box.empty ? 0.0 : box.maximum.x - box.minimum.x;
}

} // namespace

// Searched apart from the detail, so the two single searches can answer from different candidates;
// findTitleAndDetail takes both from one pair.
std::optional<std::string> MerrowACADPaper::findTitle(const Database& database) const
{
    for (const auto& [title, detail] : m_candidates) {
        if (BlockLookup::findBlockDefinition(title, database))
            return title;
    }
    return std::nullopt;
}

std::optional<std::string> MerrowACADPaper::findDetail(const Database& database) const
{
    for (const auto& [title, detail] : m_candidates) {
        if (BlockLookup::findBlockDefinition(detail, database))
            return detail;
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> MerrowACADPaper::findTitleAndDetail(const Database& database) const
{
    for (const auto& pair : m_candidates) {
        if (BlockLookup::findBlockDefinition(pair.first, database) && BlockLookup::findBlockDefinition(pair.second, database))
            return pair;
    }
    return std::nullopt;
}

bool MerrowACADPaper::locateTitleBlock(const Database& working)
{
    const std::string title = findTitle(working).value_or(PaperFieldNames::instance().titleBlockDefaultName());
    const auto reference = BlockLookup::findBlockReference(title, working);
    // A failed search keeps the scale of the last successful one.
    if (!reference)
        return false;
    m_titleBlockScale = reference->scale;
    return true;
}

double MerrowACADPaper::widthLimit(const std::string& tag, double height, int fieldLength)
{
    // The last braces count, and a closing brace before the opening one falls through to the field
    // length. "NAME{12}" at height 2.5 gives 30.
    const std::size_t open = tag.rfind('{');
    const std::size_t close = tag.rfind('}');
    if (open != std::string::npos && close != std::string::npos && close > open)
        return leadingDecimal(tag.substr(open + 1, close - open - 1)) * height;
    return fieldLength;
}

void MerrowACADPaper::fitAttributeText(Attribute& text, const std::string& value, const std::string& tag) const
{
    fitTextWidth(text, value, widthLimit(tag, text.height(), text.fieldLength()));
}

void MerrowACADPaper::fitTextWidth(Attribute& text, const std::string& value, double limit) const
{
    // Text and factor must be set before measuring, because the extents depend on both. With limit
    // 10, scale 2 and a measured width of 40, the factor becomes 0.63 * 20 / 40 = 0.315.
    text.setTextString(value);
    text.setWidthFactor(kTitleWidthFactor);
    const double width = measuredWidth(text);
    const double available = limit * m_titleBlockScale.x;
    if (available > 0.0 && available < width)
        text.setWidthFactor(kTitleWidthFactor * available / width);
}

void MerrowACADPaper::fitRowText(Attribute& text, const std::string& value, double fieldLength, double widthFactor)
{
    text.setTextString(value);
    double available = fieldLength * m_titleBlockScale.x;
    // Without a cell width the value is set but the text keeps its own width factor.
    if (available == 0.0)
        return;
    m_rowMargin = std::max(m_rowMargin, 0.0);
    const double factor = std::fabs(widthFactor) < kNoFactor ? kTitleWidthFactor : widthFactor;
    text.setWidthFactor(factor);
    const double width = measuredWidth(text);
    // The margin is in unscaled units, so it is scaled like the length. Length 11, margin 1 and
    // scale 1 leave 9.7.
    available = (available - m_titleBlockScale.x * m_rowMargin) * kRowFill;
    if (available < width)
        text.setWidthFactor(factor * available / width);
}
