/*
 * Looks up an object's handle through its database's drawing; a null id, or an index with no
 * object there, gives handle 0.
 */
#include "platform/acad/ObjectId.h"

#include "platform/acad/Database.h"
#include "platform/drawkit/db/Database.h"

namespace kelto::acad {

Handle ObjectId::handle() const
{
    if (isNull())
        return {};
    const drawkit::DbObject* object = m_database->drawing().object(drawkit::ObjectId(m_index));
    return Handle{object ? object->handle() : 0};
}

} // namespace kelto::acad
