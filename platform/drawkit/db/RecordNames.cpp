/*
 * Indexes the records of one table under their upper-cased names when constructed, so a lookup is
 * one hash access. `find` and `add` fold the name in the same way, and `emplace` leaves an entry
 * alone that is already there.
 */
#include "platform/drawkit/db/RecordNames.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/ValueText.h"

namespace kelto::drawkit {

RecordNames::RecordNames(const Database& database, std::string_view table)
{
    for (ObjectId record : database.tableRecords(table))
        add(database.recordName(record), record);
}

ObjectId RecordNames::find(std::string_view name) const
{
    const auto found = m_records.find(ValueText::upper(name));
    return found != m_records.end() ? found->second : ObjectId();
}

void RecordNames::add(std::string_view name, ObjectId record)
{
    m_records.emplace(ValueText::upper(name), record);
}

} // namespace kelto::drawkit
