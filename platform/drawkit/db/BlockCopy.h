#pragma once
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <memory>
#include <vector>

namespace kelto::drawkit {

class Database;

// A block copy: a new drawing in the source's version and code page holding
// clones of the given entities in its model space, at their coordinates, with
// everything they need (layers, styles, blocks); the base point becomes the
// new drawing's $INSBASE. This is what dragging a selection out writes.
// Null, with `error` saying why, when the source's version cannot be written
// or an entity cannot be copied: a copy is never partial.
std::unique_ptr<Database> copyBlock(const Database& source, const std::vector<ObjectId>& entities,
                                    const Point3& basePoint, DrawingError* error);

} // namespace kelto::drawkit
