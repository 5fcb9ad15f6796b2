/*
 * Opens ATTRIB objects and passes their text properties through to the drawing. No values are
 * cached: each accessor builds a short-lived TextEntity from the drawing and the object's id, so
 * it sees the current state. The setters first ask checkWritable() and touch the drawing only when
 * it answers Ok.
 */
#include "platform/acad/Attribute.h"

#include "platform/acad/DrawingFonts.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/text/TextEntity.h"

namespace kelto::acad {
namespace {

// The type test that open() hands to openAs(), which keeps other entities from being opened as an
// attribute.
bool isAttribute(const drawkit::DbObject& object)
{
    return object.isType("ATTRIB");
}

} // namespace

std::unique_ptr<Attribute> Attribute::open(ObjectId id, OpenMode mode, Status* status)
{
    return openAs<Attribute>(id, mode, status, isAttribute);
}

std::string Attribute::tag() const
{
    return drawkit::TextEntity(drawing(), drawingId()).tag();
}

std::string Attribute::textString() const
{
    return drawkit::TextEntity(drawing(), drawingId()).text();
}

// The status of the write check is also the result; on any status but Ok the text stays as it was.
Status Attribute::setTextString(const std::string& text)
{
    const Status writable = checkWritable("Attribute::setTextString");
    if (writable == Status::Ok)
        drawkit::TextEntity(drawing(), drawingId()).setText(text);
    return writable;
}

double Attribute::height() const
{
    return drawkit::TextEntity(drawing(), drawingId()).height();
}

int Attribute::fieldLength() const
{
    return drawkit::TextEntity(drawing(), drawingId()).fieldLength();
}

double Attribute::widthFactor() const
{
    return drawkit::TextEntity(drawing(), drawingId()).widthFactor();
}

Status Attribute::setWidthFactor(double factor)
{
    const Status writable = checkWritable("Attribute::setWidthFactor");
    if (writable == Status::Ok)
        drawkit::TextEntity(drawing(), drawingId()).setWidthFactor(factor);
    return writable;
}

bool Attribute::isConstant() const
{
    return drawkit::TextEntity(drawing(), drawingId()).isConstant();
}

// Measures the text with the metrics of DrawingFonts, then copies the two corners into this
// layer's own Box type.
Box Attribute::geomExtents() const
{
    const drawkit::Extents box = drawkit::EntityExtents(drawing(), &DrawingFonts::metrics()).of(drawingId());
    // Without extents there are no corners to copy, so the caller gets a default Box.
    if (box.isEmpty())
        return {};
    const drawkit::Point3& low = box.minimum();
    const drawkit::Point3& high = box.maximum();
    return Box{Point{low.x, low.y, low.z}, Point{high.x, high.y, high.z}, false};
}

} // namespace kelto::acad
