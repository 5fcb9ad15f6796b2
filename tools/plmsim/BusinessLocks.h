#pragma once
#include "tools/plmsim/RecordStore.h"

#include <string>

namespace kelto::plmsim {

struct Session;

// The business locks of materials and documents, kept in their records:
// {"data": [{"id", "lock", "pubts"}]} takes (lock true) or releases a lock. A
// lock is granted when the record is free or held by the asking user and the
// asker knows its current "pubts"; only the holder releases it. The reply's
// "data" carries "lockCode" (0 granted or released, -1 refused), "msg", the
// record's "pubts" and its lock members. Taking a lock leaves "pubts" as it is.
class BusinessLocks {
public:
    explicit BusinessLocks(RecordStore& store) : m_store(store) {}

    // The reply to a lock request of `session`'s user.
    std::string request(RecordStore::Kind kind, const Session& session, const std::string& body);
    // Hands the lock of record `id` to `holder`, whoever held it (test control).
    bool handTo(RecordStore::Kind kind, const std::string& id, const RecordStore::Writer& holder);

private:
    RecordStore& m_store;
};

} // namespace kelto::plmsim
