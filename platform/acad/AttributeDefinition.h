#pragma once
#include "platform/acad/OpenedObject.h"

#include <string>

namespace kelto::acad {

// An attribute definition of a block: its tag, its default text and whether
// it is constant.
class AttributeDefinition : public OpenedObject {
public:
    static std::unique_ptr<AttributeDefinition> open(ObjectId id, OpenMode mode, Status* status = nullptr);

    std::string tag() const;
    // The default text.
    std::string textString() const;
    bool isConstant() const;

private:
    friend class OpenedObject;
    using OpenedObject::OpenedObject;
};

} // namespace kelto::acad
