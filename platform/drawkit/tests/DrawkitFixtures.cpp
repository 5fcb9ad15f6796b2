#include "DrawkitFixtures.h"

#include "platform/drawkit/BlockReference.h"
#include "platform/drawkit/Database.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <sstream>

namespace kelto::drawkit::test {

std::string fixturePath(const std::string& name)
{
    return kelto::testing::sourceDir() + "/platform/drawkit/tests/fixtures/" + name;
}

std::string dwgFixturePath(const std::string& name)
{
    return fixturePath("dwg/" + name);
}

std::string readBytes(const std::string& path)
{
    return kelto::testing::readFile(path);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ObjectId firstReference(Database& database, ObjectId record, const std::string& blockName)
{
    for (ObjectId entity : database.entities(record)) {
        BlockReference reference(database, entity);
        if (reference.isValid() && reference.blockName() == blockName)
            return entity;
    }
    return {};
}

} // namespace kelto::drawkit::test
