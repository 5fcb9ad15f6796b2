#include "platform/drawkit/db/DatabaseReactor.h"

namespace kelto::drawkit {

// A reactor overrides what it listens to; the rest it lets pass.
void DatabaseReactor::objectAppended(const Database&, ObjectId) {}
void DatabaseReactor::objectUnappended(const Database&, ObjectId) {}
void DatabaseReactor::objectReappended(const Database&, ObjectId) {}
void DatabaseReactor::objectOpenedForChange(const Database&, ObjectId) {}
void DatabaseReactor::objectErased(const Database&, ObjectId, bool) {}
void DatabaseReactor::headerValueWillChange(const Database&, std::string_view) {}

} // namespace kelto::drawkit
