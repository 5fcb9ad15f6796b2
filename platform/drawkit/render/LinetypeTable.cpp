/*
 * Reads the line type records into dash patterns keyed by upper-case name, together with the
 * global scale, when the table is built. Lookups then hand out references to the stored patterns.
 */
#include "platform/drawkit/render/LinetypeTable.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

std::vector<double> patternOf(const DbObject& linetype)
{
    std::vector<double> pattern;
    double length = 0.0;
    for (std::size_t index : linetype.findAll(49)) {
        const double element = ValueText::toReal(linetype.pairs()[index].value).value_or(0.0);
        // One infinite or NaN element makes the whole line type continuous; unreadable text counts
        // as 0, a dot.
        if (!std::isfinite(element))
            return {};
        pattern.push_back(element);
        length += std::fabs(element);
    }
    const bool hasGap = std::any_of(pattern.begin(), pattern.end(), [](double element) { return element < 0.0; });
    // A dot counts as a dash here: 0, -3 is kept with length 3, while 5, 2 has no gap and gives an
    // empty pattern.
    const bool hasDash = std::any_of(pattern.begin(), pattern.end(), [](double element) { return element >= 0.0; });
    if (!hasGap || !hasDash || !(length > 0.0) || !std::isfinite(length))
        return {};
    return pattern;
}

} // namespace

LinetypeTable::LinetypeTable(const Database& database)
{
    for (ObjectId record : database.tableRecords("LTYPE")) {
        if (const DbObject* linetype = database.object(record))
            m_patterns.emplace(ValueText::upper(database.recordName(record)), patternOf(*linetype));
    }
    const double scale = ValueText::toReal(database.headerValue("$LTSCALE").value_or("1")).value_or(1.0);
    // A zero, negative or non-finite scale leaves the default of 1.
    if (std::isfinite(scale) && scale > 0.0)
        m_globalScale = scale;
}

const std::vector<double>& LinetypeTable::pattern(std::string_view name) const
{
    // Static, so that the reference returned for an unknown name stays valid.
    static const std::vector<double> kContinuous;
    const auto found = m_patterns.find(ValueText::upper(name));
    return found != m_patterns.end() ? found->second : kContinuous;
}

} // namespace kelto::drawkit
