/*
 * Opens INSERT objects and reads their block, placement and attributes. Each accessor builds a
 * temporary drakwit::BlockReference over the same drawing object and converts its answer into this
 * layer's ids and points.
 */
#include "platform/acad/BlockReference.h"

#include "platform/acad/Database.h"
#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/DbObject.h"

namespace kelto::acad {
namespace {

bool isInsert(const drawkit::DbObject& object)
{
    return object.isType("INSERT");
}

// Copies between the two point types; also used for scale factors, where x, y and z are factors
// and not coordinates.
Point pointOf(const drawkit::Point3& point)
{
    return Point{point.x, point.y, point.z};
}

} // namespace

std::unique_ptr<BlockReference> BlockReference::open(ObjectId id, OpenMode mode, Status* status)
{
    return openAs<BlockReference>(id, mode, status, isInsert);
}

// The drawkit:: prefix is needed: inside this namespace the plain name means this class.
ObjectId BlockReference::blockTableRecord() const
{
    return idOf(drawkit::BlockReference(drawing(), drawingId()).blockRecord());
}

Point BlockReference::position() const
{
    return pointOf(drawkit::BlockReference(drawing(), drawingId()).position());
}

Point BlockReference::scaleFactors() const
{
    return pointOf(drawkit::BlockReference(drawing(), drawingId()).scale());
}

// Keeps the order the drawing gives; a reference without attributes gives an empty list.
std::vector<ObjectId> BlockReference::attributes() const
{
    std::vector<ObjectId> ids;
    for (drawkit::ObjectId attribute : drawkit::BlockReference(drawing(), drawingId()).attributes())
        ids.push_back(idOf(attribute));
    return ids;
}

} // namespace kelto::acad
