/*
 * Decides which drawing objects may be opened as entities and tells their class. Both answers come
 * from the subclass markers in the object's data first, with a table from type to class as the
 * fallback.
 */
#include "platform/acad/Entity.h"

#include "platform/drawkit/db/DbObject.h"

#include <map>

namespace kelto::acad {
namespace {

constexpr int kSubclassCode = 100;
constexpr int kEmbeddedObjectCode = 101;

// Classes of the entity types, for files written without subclass markers.
const std::map<std::string, std::string, std::less<>>& classesOfTypes()
{
    static const std::map<std::string, std::string, std::less<>> classes = {
        {"3DFACE", "AcDbFace"}, {"ARC", "AcDbArc"}, {"ATTDEF", "AcDbAttributeDefinition"},
        {"ATTRIB", "AcDbAttribute"}, {"CIRCLE", "AcDbCircle"}, {"DIMENSION", "AcDbDimension"},
        {"ELLIPSE", "AcDbEllipse"}, {"HATCH", "AcDbHatch"}, {"IMAGE", "AcDbRasterImage"},
        {"INSERT", "AcDbBlockReference"}, {"LEADER", "AcDbLeader"}, {"LINE", "AcDbLine"},
        {"LWPOLYLINE", "AcDbPolyline"}, {"MTEXT", "AcDbMText"}, {"POINT", "AcDbPoint"},
        {"POLYLINE", "AcDb2dPolyline"}, {"SOLID", "AcDbTrace"}, {"SPLINE", "AcDbSpline"},
        {"TEXT", "AcDbText"}, {"VIEWPORT", "AcDbViewport"}, {"VERTEX", "AcDbVertex"},
        {"SEQEND", "AcDbSequenceEnd"},
    };
    return classes;
}

// One "AcDbEntity" marker is enough, so types missing from the table still pass in files with
// markers; without markers only the listed types do.
bool isEntity(const drawkit::DbObject& object)
{
    for (std::size_t index : object.findAll(kSubclassCode)) {
        if (object.pairs()[index].value == "AcDbEntity")
            return true;
    }
    return classesOfTypes().count(object.type()) > 0;
}

} // namespace

std::unique_ptr<Entity> Entity::open(ObjectId id, OpenMode mode, Status* status)
{
    return openAs<Entity>(id, mode, status, isEntity);
}

std::string Entity::className() const
{
    const drawkit::DbObject& entity = object();
    const std::optional<std::size_t> embedded = entity.find(kEmbeddedObjectCode);
    std::string name;
    // Markers run from base to derived, so the last one wins: "AcDbEntity" then "AcDbLine" gives
    // "AcDbLine". Markers after the embedded object code describe the embedded object, not this
    // entity, and would give the wrong class.
    for (std::size_t index : entity.findAll(kSubclassCode)) {
        if (embedded && index > *embedded)
            break;
        name = entity.pairs()[index].value;
    }
    if (!name.empty())
        return name;
    // Without markers the type decides, so an INSERT gives "AcDbBlockReference".
    const auto found = classesOfTypes().find(entity.type());
    return found == classesOfTypes().end() ? "AcDbEntity" : found->second;
}

} // namespace kelto::acad
