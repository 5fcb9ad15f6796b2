#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace kelto::drawkit {

class Database;

// The live records of one symbol table by name, found without a scan of the
// table, for work that looks up many names at once (cloning thousands of
// layers or anonymous blocks). Names compare as Database::findRecord
// compares them: without regard to case, the first record of a name wins.
// It is a snapshot: records the caller adds later are told with `add`.
class RecordNames {
public:
    RecordNames(const Database& database, std::string_view table);

    // By the UTF-8 name; null when the table holds none.
    ObjectId find(std::string_view name) const;
    void add(std::string_view name, ObjectId record);

private:
    std::unordered_map<std::string, ObjectId> m_records;
};

} // namespace kelto::drawkit
