#pragma once
#include "platform/acad/Geometry.h"
#include "platform/acad/OpenedObject.h"

#include <vector>

namespace kelto::acad {

// A block reference (an insert) with its attributes.
class BlockReference : public OpenedObject {
public:
    static std::unique_ptr<BlockReference> open(ObjectId id, OpenMode mode, Status* status = nullptr);

    // The block definition it shows.
    ObjectId blockTableRecord() const;
    Point position() const;
    Point scaleFactors() const;
    // Its attributes in drawing order.
    std::vector<ObjectId> attributes() const;

private:
    friend class OpenedObject;
    using OpenedObject::OpenedObject;
};

} // namespace kelto::acad
