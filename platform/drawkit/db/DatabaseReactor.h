#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <string_view>

namespace kelto::drawkit {

class Database;

// Hears the changes of a drawing it was added to (Database::addReactor).
// Each change is told once, when it happens; a reactor may add or remove
// reactors, itself included, while it hears one. Taking changes back (undo,
// an aborted transaction) tells objects taken out as unappended, objects
// brought back as reappended and restored objects as opened for change.
class DatabaseReactor {
public:
    virtual ~DatabaseReactor() = default;

    virtual void objectAppended(const Database& database, ObjectId id);
    virtual void objectUnappended(const Database& database, ObjectId id);
    virtual void objectReappended(const Database& database, ObjectId id);
    virtual void objectOpenedForChange(const Database& database, ObjectId id);
    // `erased` is false when an erasure is taken back.
    virtual void objectErased(const Database& database, ObjectId id, bool erased);
    virtual void headerValueWillChange(const Database& database, std::string_view name);
};

} // namespace kelto::drawkit
