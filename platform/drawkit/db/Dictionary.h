#pragma once
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/db/ObjectId.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;

// A DICTIONARY: named entries (3 name, 350 or 360 handle) pointing to other
// objects, such as the xrecords of an extension dictionary. Names compare
// without regard to case, as the drawing programs do.
class Dictionary {
public:
    Dictionary(Database& database, ObjectId id);

    bool isValid() const;
    std::vector<std::pair<std::string, ObjectId>> entries() const;
    ObjectId find(std::string_view name) const;
    // Adds an entry, or points an existing one of that name at `entry`.
    void set(std::string_view name, ObjectId entry);
    // Removes the entry and erases the object when this dictionary owns it.
    void remove(std::string_view name);
    // The xrecord under `name`, created when missing, holding `data`.
    ObjectId setXrecord(std::string_view name, const std::vector<GroupPair>& data);

private:
    std::vector<std::size_t> namePositions() const;
    std::size_t positionOf(std::string_view name) const;
    DbObject* openForChange();
    const DbObject* object() const;

    Database& m_database;
    ObjectId m_id;
};

} // namespace kelto::drawkit
