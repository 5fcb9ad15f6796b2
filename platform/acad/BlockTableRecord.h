#pragma once
#include "platform/acad/Geometry.h"
#include "platform/acad/OpenedObject.h"

#include <string>
#include <vector>

namespace kelto::acad {

// A record of the block table: model space, a paper layout's block or a
// block definition, with its entities in drawing order.
class BlockTableRecord : public OpenedObject {
public:
    static std::unique_ptr<BlockTableRecord> open(ObjectId id, OpenMode mode, Status* status = nullptr);

    std::string name() const;
    // The base point of the block definition.
    Point origin() const;
    // The layout this record shows; the null id for a block definition.
    ObjectId layoutId() const;
    std::vector<ObjectId> entities() const;

private:
    friend class OpenedObject;
    using OpenedObject::OpenedObject;
};

} // namespace kelto::acad
