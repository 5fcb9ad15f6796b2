#pragma once
#include <string>
#include <string_view>

namespace kelto::drawkit {

// The DXF text of a new, empty drawing in the given file version: header,
// the standard table records (layer "0", line types ByBlock, ByLayer and
// Continuous, text style "Standard", dimension style "Standard", the active
// viewport), model and paper space with their layouts and plot settings, and
// the root dictionary with the group, layout and plot-style dictionaries.
// Metric (ISO) units. The code page is the one texts of drawings before
// AutoCAD 2007 are written in. An unknown version gives an empty text.
namespace DefaultDrawing {

bool isKnownVersion(std::string_view acadVersion);
std::string text(std::string_view acadVersion, std::string_view codePage);

} // namespace DefaultDrawing
} // namespace kelto::drawkit
