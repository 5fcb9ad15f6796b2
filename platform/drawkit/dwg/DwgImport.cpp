/*
 * Takes a DWG path through three steps: the version tag is checked, the reader program gives JSON
 * for the path, and the builder makes a drawing of that JSON. The first step to fail ends the read
 * with null and its reason after the path.
 */
#include "platform/drawkit/dwg/DwgImport.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgDrawingBuilder.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"

#include <cctype>
#include <fstream>

namespace kelto::drawkit {

std::string dwgVersionTag(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[6] = {};
    if (!in.read(head, sizeof head))
        return {};
    const std::string tag(head, sizeof head);
    const bool digits = std::isdigit(static_cast<unsigned char>(tag[4])) && std::isdigit(static_cast<unsigned char>(tag[5]));
    return tag.compare(0, 4, "AC10") == 0 && digits ? tag : std::string();
}

std::unique_ptr<Database> readDwgFile(const std::string& path, DrawingError* error)
{
    const auto fail = [&](const std::string& reason) -> std::unique_ptr<Database> {
        if (error)
            *error = DrawingError{"cannot read the drawing '" + path + "': " + reason, 0};
        return nullptr;
    };
    const std::string version = dwgVersionTag(path);
    // Tags compare as text, which orders these six-character tags by number. The empty tag of a
    // file that is no DWG sorts before "AC1015" and is refused here too.
    if (version < "AC1015" || version > "AC1032")
        return fail("the file is not a DWG drawing from AutoCAD 2000 (AC1015) to 2018 (AC1032)");
    std::string reason;
    const auto json = DwgReaderProgram::run(path, &reason);
    if (!json)
        return fail(reason);
    DrawingError built;
    auto database = DwgDrawingBuilder::build(*json, &built);
    if (!database)
        return fail(built.message);
    return database;
}

} // namespace kelto::drawkit
