#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <string_view>

namespace kelto::drawkit {
class Database;
}

// The text style that written title-block texts take: "BomFont" when the
// drawing has it, else "STANDARD" (both spelled exactly so), else the style
// "OSTRELTXT", which is created once and then stays in the drawing.
namespace TitleTextStyle {

kelto::drawkit::ObjectId choose(kelto::drawkit::Database& database);

// The style named `name`, added with the given font files when the drawing
// has none of that name (symbol names are one name whatever their case).
kelto::drawkit::ObjectId create(kelto::drawkit::Database& database, std::string_view name, double height,
                                double widthFactor, std::string_view fontFile, std::string_view bigFontFile);

} // namespace TitleTextStyle
