#pragma once
#include "platform/drawkit/render/DrawColor.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace kelto::drawkit {

class Database;

// What drawing needs of a layer: its colour, line type and line weight
// (hundredths of a millimetre, or -3 for the drawing's default). Whether it
// shows is the geometry walker's to say.
struct LayerStyle {
    DrawColor color;
    std::string linetype = "Continuous";
    int lineWeight = -3;
};

// The layers of a drawing, read once, found by name without regard to case.
// A name the drawing does not define gets the style of a plain layer (white
// 7, continuous, default weight), so an entity on a missing layer still shows.
class LayerTable {
public:
    explicit LayerTable(const Database& database);

    const LayerStyle& find(std::string_view name) const;

private:
    std::unordered_map<std::string, LayerStyle> m_layers;
    LayerStyle m_plain;
};

} // namespace kelto::drawkit
