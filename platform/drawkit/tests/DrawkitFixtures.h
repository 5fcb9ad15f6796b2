#pragma once
#include "platform/drawkit/ObjectId.h"

#include <string>
#include <vector>

namespace kelto::drawkit {
class Database;
}

namespace kelto::drawkit::test {

// Paths of the committed test drawings and scripts.
std::string fixturePath(const std::string& name);
std::string readBytes(const std::string& path);
// A real binary DWG drawing of the committed test data (fixtures/dwg, whose
// README says where the drawings come from).
std::string dwgFixturePath(const std::string& name);

std::vector<std::string> linesOf(const std::string& text);
// The first block reference in `record` to the block named `blockName`.
ObjectId firstReference(Database& database, ObjectId record, const std::string& blockName);

} // namespace kelto::drawkit::test
