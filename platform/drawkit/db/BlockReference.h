#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;

// A block reference (INSERT) and its attributes. `create` places a new
// reference and gives it one attribute per non-constant attribute definition
// of the block, with the definition's default text, placed and scaled as the
// reference places the block.
class BlockReference {
public:
    BlockReference(Database& database, ObjectId id);

    static ObjectId create(Database& database, ObjectId ownerRecord, ObjectId blockRecord, const Point3& position,
                           const Point3& scale = {1.0, 1.0, 1.0}, double rotationDegrees = 0.0);

    bool isValid() const;
    ObjectId id() const { return m_id; }
    std::string blockName() const;
    ObjectId blockRecord() const;
    Point3 position() const;
    Point3 scale() const;
    double rotation() const;
    std::vector<ObjectId> attributes() const;
    // The first attribute with the tag; tags compare exactly, or without
    // regard to case when asked.
    ObjectId findAttribute(std::string_view tag, bool ignoreCase = false) const;

private:
    const DbObject* object() const;

    Database& m_database;
    ObjectId m_id;
};

} // namespace kelto::drawkit
