/*
 * Reads an INSERT through its id and builds new ones. An instance holds the database and the id
 * but no object pointer; each getter looks the object up again and falls back to a neutral value,
 * such as a null id or unit scale, when it is not an INSERT. create() appends the reference first,
 * because the attributes are then appended beneath it, one by one, as it walks the block's
 * entities.
 */
#include "platform/drawkit/db/BlockReference.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/geometry/Angles.h"
#include "platform/drawkit/text/TextEntity.h"

#include <cmath>

namespace kelto::drawkit {

namespace {
constexpr std::string_view kReference = "AcDbBlockReference";

// Where a point of the block definition lands in the owner's space.
Point3 place(const Point3& local, const Point3& base, const Point3& position, const Point3& scale, double rotation)
{
    // Scaling about the base point comes before rotation; with unequal factors the other order
    // would give a different place. With base (1, 0), scale 2, rotation 90 and position (10, 10),
    // local (3, 0) becomes (4, 0), turns to (0, 4) and lands at (10, 14).
    const double x = (local.x - base.x) * scale.x;
    const double y = (local.y - base.y) * scale.y;
    const double c = std::cos(rotation * kDegree);
    const double s = std::sin(rotation * kDegree);
    return {position.x + x * c - y * s, position.y + x * s + y * c, position.z + (local.z - base.z) * scale.z};
}
} // namespace

BlockReference::BlockReference(Database& database, ObjectId id) : m_database(database), m_id(id) {}

const DbObject* BlockReference::object() const
{
    return m_database.object(m_id);
}

bool BlockReference::isValid() const
{
    const DbObject* found = object();
    return found && found->isType("INSERT");
}

std::string BlockReference::blockName() const
{
    return isValid() ? m_database.decodeText(object()->value(2, kReference)) : std::string();
}

ObjectId BlockReference::blockRecord() const
{
    // The record is found by name on each call, not stored with the reference.
    return isValid() ? m_database.findBlock(blockName()) : ObjectId();
}

Point3 BlockReference::position() const
{
    return isValid() ? object()->point(10, kReference).value_or(Point3{}) : Point3{};
}

Point3 BlockReference::scale() const
{
    if (!isValid())
        return {1.0, 1.0, 1.0};
    const DbObject& insert = *object();
    return {insert.real(41, kReference).value_or(1.0), insert.real(42, kReference).value_or(1.0),
            insert.real(43, kReference).value_or(1.0)};
}

double BlockReference::rotation() const
{
    return isValid() ? object()->real(50, kReference).value_or(0.0) : 0.0;
}

std::vector<ObjectId> BlockReference::attributes() const
{
    std::vector<ObjectId> found;
    if (!isValid())
        return found;
    for (ObjectId child : object()->children()) {
        const DbObject* attribute = m_database.object(child);
        // Erased children are left out here, so findAttribute() cannot return one either.
        if (!attribute->isErased() && attribute->isType("ATTRIB"))
            found.push_back(child);
    }
    return found;
}

ObjectId BlockReference::findAttribute(std::string_view tag, bool ignoreCase) const
{
    for (ObjectId attribute : attributes()) {
        const std::string candidate = TextEntity(m_database, attribute).tag();
        if (ignoreCase ? ValueText::equalsNoCase(candidate, tag) : candidate == tag)
            return attribute;
    }
    return {};
}

ObjectId BlockReference::create(Database& database, ObjectId ownerRecord, ObjectId blockRecord,
                                const Point3& position, const Point3& scale, double rotationDegrees)
{
    // The block's name and base point come from its begin entity; without one, create() stops
    // before anything is appended.
    const DbObject* begin = database.object(database.blockBegin(blockRecord));
    if (!begin)
        return {};
    // The name and base point are copied out before appendEntity(), so nothing later relies on
    // `begin` surviving the append. The name stays in its stored encoding, unlike the one
    // blockName() returns.
    const std::string rawName(begin->value(2));
    const Point3 base = begin->point(10).value_or(Point3{});
    const ObjectId reference = database.appendEntity(
        ownerRecord, EntityFactory::blockReference({}, rawName, position, scale, rotationDegrees));
    if (reference.isNull())
        return {};
    for (ObjectId entity : database.entities(blockRecord)) {
        TextEntity definition(database, entity);
        if (!database.object(entity)->isType("ATTDEF") || definition.isConstant())
            continue;
        const DbObject& source = *database.object(entity);
        // The attribute takes the layer of its definition, or "0" where that has none.
        const EntityFactory::Look look{source.has(8) ? std::string(source.value(8)) : std::string("0"), 256};
        // Texts read through TextEntity are encoded again for storage. Height follows the size of
        // the y scale without its sign, so a mirrored block keeps positive heights: 2.5 at y scale
        // -2 gives 5. Rotations add up: a definition at 30 in a reference at 90 gives 120.
        database.appendSubEntity(
            reference, EntityFactory::attribute(
                           look, database.encodeText(definition.tag()), database.encodeText(definition.text()),
                           place(definition.position(), base, position, scale, rotationDegrees),
                           definition.height() * std::fabs(scale.y), definition.widthFactor(),
                           definition.rotation() + rotationDegrees, database.encodeText(definition.styleName()),
                           definition.fieldLength()));
    }
    return reference;
}

} // namespace kelto::drawkit
