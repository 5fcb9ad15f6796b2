/*
 * Answers lock requests and can hand a lock to a given user. A request is checked for shape, then
 * decided inside the store's update callback on the record itself, and the outcome is read back
 * from the store for the reply. No lock state is kept here: it lives in the record's members,
 * whose names RecordStore::lockFields gives for each kind.
 */
#include "tools/plmsim/BusinessLocks.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/SessionTable.h"

#include <optional>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;
using Kind = RecordStore::Kind;

std::string lockReply(Kind kind, int lockCode, const std::string& message, const Value* record)
{
    rapidjson::Document data(rapidjson::kObjectType);
    Allocator& allocator = data.GetAllocator();
    data.AddMember("lockCode", lockCode, allocator);
    setTextMember(data, "msg", message, allocator);
    // Without a record the reply carries just "lockCode" and "msg".
    if (record) {
        const RecordStore::LockFields& fields = RecordStore::lockFields(kind);
        for (const char* name : {"pubts", fields.holder, fields.holderName, fields.time, fields.state})
            setTextMember(data, name, textMember(*record, name), allocator);
    }
    return successReply(data);
}

} // namespace

std::string BusinessLocks::request(Kind kind, const Session& session, const std::string& body)
{
    rapidjson::Document request;
    const Value* items = parseJson(body, request) ? memberOf(request, "data") : nullptr;
    const Value* item = items && items->IsArray() && !items->Empty() ? &(*items)[0] : nullptr;
    const Value* lock = item ? memberOf(*item, "lock") : nullptr;
    if (!lock || !lock->IsBool())
        return codeReply(400, "\"data\" must hold one {\"id\", \"lock\": true|false, \"pubts\"}");
    const std::string id = textMember(*item, "id");
    const std::string pubts = textMember(*item, "pubts");
    const std::string when = m_store.nextStamp();
    const RecordStore::Writer asker{session.userId, session.userName};
    std::string refusal;
    const bool changed = m_store.update(kind, id, nullptr, [&](Value& record, Allocator& allocator) {
        if (RecordStore::heldByOther(record, kind, session.userId)) {
            refusal = "locked by " + textMember(record, RecordStore::lockFields(kind).holderName);
            return false;
        }
        // Only taking a lock compares "pubts"; a release goes through with an outdated one.
        if (lock->IsTrue() && pubts != textMember(record, "pubts")) {
            refusal = "changed on the server since; load it again";
            return false;
        }
        RecordStore::setHolder(record, kind, lock->IsTrue() ? asker : RecordStore::Writer{}, when, allocator);
        return true;
    });
    // An empty `refusal` here means the callback did not run, because the store found no such id.
    if (!changed && refusal.empty())
        refusal = "no such record";
    // Read after the update, so a refused asker sees the present holder and the current "pubts".
    const std::optional<rapidjson::Document> record = m_store.byId(kind, id);
    return lockReply(kind, changed ? 0 : -1, refusal, record ? &*record : nullptr);
}

// Skips the holder and "pubts" checks of request(); the result is false when the store updated
// nothing.
bool BusinessLocks::handTo(Kind kind, const std::string& id, const RecordStore::Writer& holder)
{
    const std::string when = m_store.nextStamp();
    return m_store.update(kind, id, nullptr, [&](Value& record, Allocator& allocator) {
        RecordStore::setHolder(record, kind, holder, when, allocator);
        return true;
    });
}

} // namespace kelto::plmsim
