/*
 * Opens BLOCK_RECORD objects and reads a block's name, base point, layout and entities. Some
 * answers come from the record itself and others from the drawing, looked up by the record's id;
 * the ids found are turned into this layer's ids.
 */
#include "platform/acad/BlockTableRecord.h"

#include "platform/acad/Database.h"
#include "platform/drawkit/db/Database.h"

namespace kelto::acad {
namespace {

// DXF group codes: the handle of the layout on the record, and the base point on the block's begin
// entity.
constexpr int kLayoutCode = 340;
constexpr int kBasePointCode = 10;

bool isBlockRecord(const drawkit::DbObject& object)
{
    return object.isType("BLOCK_RECORD");
}

} // namespace

std::unique_ptr<BlockTableRecord> BlockTableRecord::open(ObjectId id, OpenMode mode, Status* status)
{
    return openAs<BlockTableRecord>(id, mode, status, isBlockRecord);
}

std::string BlockTableRecord::name() const
{
    return drawing().recordName(drawingId());
}

Point BlockTableRecord::origin() const
{
    // The base point is not stored on the record, so the begin entity is fetched first. If the
    // entity or its point is absent, the result is a default Point.
    const drawkit::DbObject* begin = drawing().object(drawing().blockBegin(drawingId()));
    const auto point = begin ? begin->point(kBasePointCode) : std::nullopt;
    return point ? Point{point->x, point->y, point->z} : Point{};
}

ObjectId BlockTableRecord::layoutId() const
{
    const auto handle = object().handleAt(kLayoutCode);
    // A handle of 0 refers to no object in DXF, so it counts the same as an absent one.
    if (!handle || *handle == 0)
        return {};
    return idOf(drawing().idOfHandle(*handle));
}

std::vector<ObjectId> BlockTableRecord::entities() const
{
    std::vector<ObjectId> ids;
    for (drawkit::ObjectId entity : drawing().entities(drawingId()))
        ids.push_back(idOf(entity));
    return ids;
}

} // namespace kelto::acad
