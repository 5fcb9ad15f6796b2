/*
 * Looks up and compares plot styles held in memory. A colour-dependent table is searched by
 * position and a named one by name, and asking a table in the other kind's way gives null. Results
 * point into the table's own vector, so adding or removing styles through the mutable styles() can
 * invalidate them.
 */
#include "platform/drawkit/plot/PlotStyleTable.h"

#include "platform/drawkit/db/ValueText.h"

#include <algorithm>
#include <utility>

namespace kelto::drawkit {

bool PlotStyle::operator==(const PlotStyle& other) const
{
    // Line weights are compared exactly, without a tolerance.
    return name == other.name && description == other.description && color == other.color &&
           greyScale == other.greyScale && dither == other.dither && screening == other.screening &&
           lineWeight == other.lineWeight;
}

PlotStyleTable::PlotStyleTable(Kind kind, std::vector<PlotStyle> styles) : m_kind(kind), m_styles(std::move(styles)) {}

const PlotStyle* PlotStyleTable::styleOfColorIndex(int colorIndex) const
{
    // Index 1 is position 0 and 255 is position 254. Bounding by the actual size makes an empty
    // table give null.
    if (m_kind != Kind::ColorDependent || colorIndex < 1 || colorIndex > int(m_styles.size()))
        return nullptr;
    return &m_styles[std::size_t(colorIndex - 1)];
}

const PlotStyle* PlotStyleTable::styleNamed(std::string_view name) const
{
    if (m_kind != Kind::Named)
        return nullptr;
    // The first of several equal names wins.
    const auto found = std::find_if(m_styles.begin(), m_styles.end(),
                                    [name](const PlotStyle& style) { return ValueText::equalsNoCase(style.name, name); });
    return found == m_styles.end() ? nullptr : &*found;
}

bool PlotStyleTable::operator==(const PlotStyleTable& other) const
{
    return m_kind == other.m_kind && m_description == other.m_description && m_styles == other.m_styles;
}

PlotStyleType plotStyleType(bool flagThatApplies, bool colorDependentMode)
{
    if (!flagThatApplies)
        return PlotStyleType::None;
    return colorDependentMode ? PlotStyleType::ColorDependent : PlotStyleType::Named;
}

} // namespace kelto::drawkit
