#pragma once
#include "platform/drawkit/db/DrawingError.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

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
// Each entity comes as the package's object cut to the reader's allow-list;
// one mapping table per kind turns its fields into group pairs, and a field
// no table maps refuses the reply. Kinds the kit keeps without modelling
// them, kinds left out and fields the reader could not name are listed in
// the drawing's read warning.
class DwgDrawingBuilder {
public:
    static constexpr unsigned kMaxDepth = 16;

    static std::unique_ptr<Database> build(const std::string& json, DrawingError* error);
    // The package's fields each kind's table maps, by kind.
    static std::map<std::string, std::vector<std::string>> mappedFields();
};

} // namespace kelto::drawkit
