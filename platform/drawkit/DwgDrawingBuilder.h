#pragma once
#include "platform/drawkit/DrawingError.h"

#include <memory>
#include <string>

namespace kelto::drawkit {

class Database;

// Builds a drawing from the DWG reader's JSON with the kit's own builders
// (a new drawing in the file's version and code page, records, blocks,
// entities with their attributes and vertices, header variables). The JSON
// is parsed iteratively with a nesting limit and checked like any reply from
// outside: types, members, counts, and names that must point somewhere (the
// blocks of inserts, dimensions and layouts, the layers and styles of
// entities). A text that fails a check gives no drawing, never half of one.
// Texts arrive as UTF-8 and are stored in the drawing's encoding.
//
// Entity kinds the kit does not model come either as DXF pairs, which are
// kept, or by name only; both are listed in the drawing's read warning.
class DwgDrawingBuilder {
public:
    static constexpr unsigned kMaxDepth = 16;

    static std::unique_ptr<Database> build(const std::string& json, DrawingError* error);
};

} // namespace kelto::drawkit
