/*
 * Resolves block names to records and finds the references that show them. Both searches take the
 * same path: mapSheetSpaceRecord turns the name of the map-sheet space into a record, the entities
 * of that record are opened one by one, and definitionNameOf gives the name to compare for each
 * reference. findBlockReference stops at the first match, while referencesInMapSheetSpace gathers
 * the ids of the matches. Everything is opened for reading only.
 */
#include "KeltoPlatform/Draftlink/BlockLookup.h"

#include "KeltoPlatform/Draftlink/MapSheetSpace.h"
#include "platform/acad/Application.h"
#include "platform/acad/BlockReference.h"
#include "platform/acad/BlockTableRecord.h"
#include "platform/acad/Database.h"
#include "platform/acad/DocumentManager.h"
#include "platform/acad/Entity.h"

using namespace kelto::acad;

std::optional<BlockLookup::Definition> BlockLookup::findBlockDefinition(const std::string& name,
                                                                        const Database& database)
{
    ObjectId id;
    if (name.empty() || database.findBlock(name, id) != Status::Ok)
        return std::nullopt;
    const auto record = BlockTableRecord::open(id, OpenMode::ForRead);
    // The record's own name is compared again, so if the table lookup accepts "title" for a block
    // named "TITLE", the definition still counts as not found.
    if (!record || record->name() != name)
        return std::nullopt;
    return Definition{id, record->origin()};
}

ObjectId BlockLookup::mapSheetSpaceRecord(const Database& database)
{
    // The name of the space comes from the working drawing, but the record is looked up in
    // `database`, which may be another drawing. Only when there is no working drawing does
    // `database` supply the name too.
    const Database* working = Application::instance().documentManager().workingDatabase();
    const std::string space = MapSheetSpace::instance().mapSheetSpaceName(working ? *working : database);
    const auto found = findBlockDefinition(space, database);
    return found ? found->id : ObjectId();
}

std::string BlockLookup::definitionNameOf(ObjectId blockRecord)
{
    const auto record = BlockTableRecord::open(blockRecord, OpenMode::ForRead);
    return record ? record->name() : std::string();
}

std::optional<BlockLookup::Reference> BlockLookup::findBlockReference(const std::string& name,
                                                                      const Database& database)
{
    const ObjectId spaceId = mapSheetSpaceRecord(database);
    // The null id is tested before the open, and a space that cannot be opened ends like a missing
    // one, with no result.
    const auto space = spaceId.isNull() ? nullptr : BlockTableRecord::open(spaceId, OpenMode::ForRead);
    if (!space)
        return std::nullopt;
    for (const ObjectId entity : space->entities()) {
        const auto reference = BlockReference::open(entity, OpenMode::ForRead);
        if (reference && definitionNameOf(reference->blockTableRecord()) == name)
            return Reference{entity, reference->position(), reference->scaleFactors()};
    }
    return std::nullopt;
}

std::vector<ObjectId> BlockLookup::referencesInMapSheetSpace(const std::string& name, const Database& database)
{
    std::vector<ObjectId> ids;
    const ObjectId spaceId = mapSheetSpaceRecord(database);
    const auto space = spaceId.isNull() ? nullptr : BlockTableRecord::open(spaceId, OpenMode::ForRead);
    if (!space)
        return ids;
    for (const ObjectId id : space->entities()) {
        const auto entity = Entity::open(id, OpenMode::ForRead);
        // The class name must match exactly, so an entity of another class is left out even if
        // BlockReference::open would accept it. findBlockReference makes no such test.
        if (!entity || entity->className() != "AcDbBlockReference")
            continue;
        const auto reference = BlockReference::open(id, OpenMode::ForRead);
        if (reference && definitionNameOf(reference->blockTableRecord()) == name)
            ids.push_back(id);
    }
    return ids;
}
