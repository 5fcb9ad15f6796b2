#pragma once
#include "platform/acad/OpenedObject.h"

#include <string>

namespace kelto::acad {

// Any entity of a drawing: an entity of a block record, or an attribute of a
// block reference.
class Entity : public OpenedObject {
public:
    static std::unique_ptr<Entity> open(ObjectId id, OpenMode mode, Status* status = nullptr);

    // The name of the entity's most derived class: the last subclass marker
    // of its data ("AcDbBlockReference" for an insert, "AcDbAttribute",
    // "AcDbLine", ...), or the class of its type in a file without markers.
    std::string className() const;

private:
    friend class OpenedObject;
    using OpenedObject::OpenedObject;
};

} // namespace kelto::acad
