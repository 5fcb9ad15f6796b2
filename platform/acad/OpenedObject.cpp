/*
 * Keeps the opening and closing of database objects in pairs: admit checks an id and counts it as
 * open in its Database, and the destructor closes it again. An Ok from admit must therefore be
 * followed by one OpenedObject with the same id and mode, as openAs does.
 */
#include "platform/acad/OpenedObject.h"

#include "platform/acad/Database.h"
#include "platform/drawkit/db/Database.h"
#include "platform/hostscript/TranscriptEvent.h"

namespace kelto::acad {

OpenedObject::OpenedObject(ObjectId id, OpenMode mode)
    : m_id(id)
    , m_mode(mode)
{
}

OpenedObject::~OpenedObject()
{
    m_id.database()->closeObject(m_id.index(), m_mode == OpenMode::ForWrite);
}

Status OpenedObject::admit(ObjectId id, OpenMode mode, KindTest isKind)
{
    if (id.isNull())
        return Status::NullObjectId;
    const Database* database = id.database();
    const drawkit::DbObject* object = database->drawing().object(drawkit::ObjectId(id.index()));
    if (!object)
        return Status::InvalidInput;
    if (object->isErased())
        return Status::WasErased;
    if (!isKind(*object))
        return Status::NotThatKindOfClass;
    // Comes last, so that an id refused by an earlier check is not left counted as open.
    return database->openObject(id.index(), mode == OpenMode::ForWrite);
}

drawkit::Database& OpenedObject::drawing() const
{
    return m_id.database()->drawing();
}

const drawkit::DbObject& OpenedObject::object() const
{
    // Dereferenced without a check because admit found the object before this was made.
    return *drawing().object(drawingId());
}

ObjectId OpenedObject::idOf(drawkit::ObjectId other) const
{
    return other ? m_id.database()->idOf(other.index()) : ObjectId();
}

Status OpenedObject::checkWritable(std::string_view call) const
{
    if (m_mode == OpenMode::ForWrite)
        return Status::Ok;
    host::TranscriptEvent("fault")
        .set("call", std::string(call))
        .set("reason", "the object was opened for reading")
        .emit();
    return Status::NotOpenForWrite;
}

} // namespace kelto::acad
