#pragma once
#include "platform/acad/ObjectId.h"
#include "platform/acad/Status.h"
#include "platform/drawkit/db/ObjectId.h"

#include <memory>
#include <string_view>

namespace kelto::drawkit {
class Database;
class DbObject;
}

namespace kelto::acad {

enum class OpenMode { ForRead, ForWrite };

// An object of a database opened by id, for reading or for writing, and
// closed when this goes. As in AutoCAD, an object open for writing cannot be
// opened again, one open for reading cannot be opened for writing, and a
// change to an object opened for reading is refused (NotOpenForWrite). The
// concrete classes (Entity, BlockTableRecord, BlockReference, Attribute,
// AttributeDefinition) are opened with their own `open`, which also refuses
// an object of another kind (NotThatKindOfClass).
class OpenedObject {
public:
    virtual ~OpenedObject();
    OpenedObject(const OpenedObject&) = delete;
    OpenedObject& operator=(const OpenedObject&) = delete;

    ObjectId objectId() const { return m_id; }
    OpenMode openMode() const { return m_mode; }

protected:
    using KindTest = bool (*)(const drawkit::DbObject& object);

    OpenedObject(ObjectId id, OpenMode mode);

    // Whether `id` names a live object of the kind that may be opened in
    // `mode`; on success it counts as open until an OpenedObject made for it
    // goes.
    static Status admit(ObjectId id, OpenMode mode, KindTest isKind);
    template <typename Opened>
    static std::unique_ptr<Opened> openAs(ObjectId id, OpenMode mode, Status* status, KindTest isKind)
    {
        const Status admitted = admit(id, mode, isKind);
        if (status)
            *status = admitted;
        return admitted == Status::Ok ? std::unique_ptr<Opened>(new Opened(id, mode)) : nullptr;
    }

    drawkit::Database& drawing() const;
    const drawkit::DbObject& object() const;
    drawkit::ObjectId drawingId() const { return drawkit::ObjectId(m_id.index()); }
    // The id of another object of the same drawing; the null id for none.
    ObjectId idOf(drawkit::ObjectId other) const;
    // Ok when open for writing; otherwise NotOpenForWrite, recorded as a
    // fault of the caller ({"event": "fault", "call", "reason"}).
    Status checkWritable(std::string_view call) const;

private:
    ObjectId m_id;
    OpenMode m_mode;
};

} // namespace kelto::acad
