#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelto::drawkit {

class Database;

// The dash patterns of a drawing's line types, read once, found by name
// without regard to case, and the drawing's global line type scale
// ($LTSCALE). A pattern lists dashes (positive lengths), gaps (negative) and
// dots (0) in drawing units. A line type that is not there, has no gap, no dash or no
// finite, positive length is continuous: its pattern is empty.
class LinetypeTable {
public:
    explicit LinetypeTable(const Database& database);

    const std::vector<double>& pattern(std::string_view name) const;
    double globalScale() const { return m_globalScale; }

private:
    std::unordered_map<std::string, std::vector<double>> m_patterns;
    double m_globalScale = 1.0;
};

} // namespace kelto::drawkit
