/*
 * Opens ATTDEF objects and reads their tag, default text and constant flag straight from the
 * drawing through a temporary TextEntity. There are no setters here.
 */
#include "platform/acad/AttributeDefinition.h"

#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/text/TextEntity.h"

namespace kelto::acad {
namespace {

// Passed to openAs() as the type test; an ATTRIB, the attribute of an inserted block, does not
// match it.
bool isAttributeDefinition(const drawkit::DbObject& object)
{
    return object.isType("ATTDEF");
}

} // namespace

std::unique_ptr<AttributeDefinition> AttributeDefinition::open(ObjectId id, OpenMode mode, Status* status)
{
    return openAs<AttributeDefinition>(id, mode, status, isAttributeDefinition);
}

std::string AttributeDefinition::tag() const
{
    return drawkit::TextEntity(drawing(), drawingId()).tag();
}

std::string AttributeDefinition::textString() const
{
    return drawkit::TextEntity(drawing(), drawingId()).text();
}

bool AttributeDefinition::isConstant() const
{
    return drawkit::TextEntity(drawing(), drawingId()).isConstant();
}

} // namespace kelto::acad
