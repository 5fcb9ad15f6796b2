/*
 * Picks a text style in one walk over the style table and adds one only when neither preferred
 * name turns up. Adding looks the name up first, so a repeated call gets the existing style back.
 */
#include "viewer/titleblock/TitleTextStyle.h"

#include "platform/drawkit/db/Database.h"

using kelto::drawkit::Database;
using kelto::drawkit::ObjectId;

namespace TitleTextStyle {

ObjectId choose(Database& database)
{
    ObjectId chosen;
    for (const ObjectId style : database.tableRecords("STYLE")) {
        const std::string name = database.recordName(style);
        if (name == "BomFont")
            return style;
        // Only remembered, not returned, because "BomFont" may still follow later in the table.
        if (name == "STANDARD")
            chosen = style;
    }
    if (chosen)
        return chosen;
    return create(database, "OSTRELTXT", 0.0, 1.0, "TXT", "hzfs.shx");
}

ObjectId create(Database& database, std::string_view name, double height, double widthFactor,
                std::string_view fontFile, std::string_view bigFontFile)
{
    if (const ObjectId existing = database.findRecord("STYLE", name))
        return existing;
    return database.addTextStyle(name, fontFile, bigFontFile, height, widthFactor);
}

} // namespace TitleTextStyle
