#pragma once
#include "platform/acad/Geometry.h"
#include "platform/acad/ObjectId.h"

#include <optional>
#include <string>
#include <vector>

namespace kelto::acad {
class Database;
}

// Finds block definitions and their references in a drawing. Names are
// compared exactly (case included), so that a definition found here is
// also found by its references.
class BlockLookup {
public:
    struct Definition {
        kelto::acad::ObjectId id;
        kelto::acad::Point origin;
    };
    struct Reference {
        kelto::acad::ObjectId id;
        kelto::acad::Point position;
        kelto::acad::Point scale;
    };

    static std::optional<Definition> findBlockDefinition(const std::string& name,
                                                         const kelto::acad::Database& database);
    // The first reference of the block in the map-sheet space of `database`
    // (MapSheetSpace, its name taken from AutoCAD's working drawing).
    static std::optional<Reference> findBlockReference(const std::string& name, const kelto::acad::Database& database);
    // The references (entities of class "AcDbBlockReference") of the block
    // in the map-sheet space of `database`, in drawing order.
    static std::vector<kelto::acad::ObjectId> referencesInMapSheetSpace(const std::string& name,
                                                                        const kelto::acad::Database& database);
    // The block record of the map-sheet space in `database`; the null id
    // when it has none of that name.
    static kelto::acad::ObjectId mapSheetSpaceRecord(const kelto::acad::Database& database);
    // The name of the block a reference shows; empty when it cannot be read.
    static std::string definitionNameOf(kelto::acad::ObjectId blockRecord);
};
