#pragma once
#include "platform/drawkit/db/GroupPair.h"
#include "platform/drawkit/db/ObjectId.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit {

class Database;
class DbObject;

// An XRECORD: a list of group pairs that an application keeps in a drawing.
// `data` leaves out the record's own cloning flag; positions count data pairs.
class Xrecord {
public:
    Xrecord(Database& database, ObjectId id);

    bool isValid() const;
    std::vector<GroupPair> data() const;
    // The text of one data pair, decoded to UTF-8.
    std::string text(std::size_t position) const;
    // Sets one data pair's value; the other pairs stay as they are.
    bool setText(std::size_t position, std::string_view utf8);
    void setData(const std::vector<GroupPair>& data);

private:
    std::size_t dataStart() const;
    std::size_t dataEnd() const;
    const DbObject* object() const;

    Database& m_database;
    ObjectId m_id;
};

} // namespace kelto::drawkit
