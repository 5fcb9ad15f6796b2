/*
 * Keeps the simulated server's records in memory. Construction copies the "data" object of each
 * usable catalog reply into an entry beside the reply's text. Lookups then scan the entries in
 * order under one mutex and hand out copies, while `update` and `add` alter the stored objects
 * under that same mutex. A write drops the entry's recorded text, which makes `detailReply` build
 * its answer from the object from then on. Stamps come from one counter shared by both kinds, so
 * they also order writes across materials and documents.
 */
#include "tools/plmsim/RecordStore.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/ReplyCatalog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// The name serves as the catalog kind to seed from and as the member name in the saved state, so
// changing it breaks both. It must stay a string literal, because `saveState` stores the pointer
// and not a copy.
const char* kindName(RecordStore::Kind kind)
{
    return kind == RecordStore::Kind::Materials ? "materials" : "documents";
}

// The tree is rebuilt in the copy's own allocator, so the result stays usable after the lock is
// released and the stored object changes.
rapidjson::Document copyOf(const Value& object)
{
    rapidjson::Document copy;
    copy.CopyFrom(object, copy.GetAllocator());
    return copy;
}

// "YYYY-MM-DD HH:MM:SS.mmm" in UTC.
std::string formatStamp(long long ms)
{
    // Whole seconds feed the calendar fields and the remainder becomes the last three digits: 1500
    // ms gives "1970-01-01 00:00:01.500".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    // `gmtime_r` fills the caller's `parts`, where `gmtime` would use a buffer shared between
    // threads.
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

} // namespace

const RecordStore::LockFields& RecordStore::lockFields(Kind kind)
{
    // Static tables, so the returned reference stays valid and no store lock is needed to read it.
    static const LockFields materials{"lockedby", "lockedby_userName", "lockedtime", "editingstate"};
    static const LockFields documents{"lock_by", "lock_by_name", "lock_time", "edit_state"};
    return kind == Kind::Materials ? materials : documents;
}

void RecordStore::setHolder(Value& record, Kind kind, const Writer& holder, const std::string& when,
                            Allocator& allocator)
{
    // Touches just the record it is given and takes no lock, so it can run inside a `Change`. The
    // name is written as passed: whoever frees a lock must pass an empty `userName` too, or the
    // old name stays beside an empty holder. The state is the text "true" or "false", not a JSON
    // boolean.
    const LockFields& fields = lockFields(kind);
    const bool locked = !holder.userId.empty();
    setTextMember(record, fields.holder, holder.userId, allocator);
    setTextMember(record, fields.holderName, holder.userName, allocator);
    setTextMember(record, fields.time, locked ? when : std::string(), allocator);
    setTextMember(record, fields.state, locked ? "true" : "false", allocator);
}

bool RecordStore::heldByOther(const Value& record, Kind kind, const std::string& userId)
{
    // A free lock and a lock held by the same user both give false, so a user can take their own
    // lock again.
    const std::string holder = textMember(record, lockFields(kind).holder);
    return !holder.empty() && holder != userId;
}

RecordStore::RecordStore(const ReplyCatalog& catalog)
{
    // No lock is taken, since no other thread can reach the store during construction. The catalog
    // lists replies in key order, which gives the entries their initial order; a reply whose
    // "data" is not an object adds no entry.
    for (Kind kind : {Kind::Materials, Kind::Documents}) {
        for (const ReplyCatalog::Reply* reply : catalog.all(kindName(kind))) {
            const Value* data = memberOf(reply->parsed, "data");
            if (data && data->IsObject())
                entries(kind).push_back(Entry{copyOf(*data), reply->text});
        }
    }
}

// The caller must hold `m_mutex` and keep it while using the result: a later `push_back` may move
// the entries and leave the pointer dangling. The first match wins.
const RecordStore::Entry* RecordStore::find(Kind kind, const std::function<bool(const Value&)>& match) const
{
    for (const Entry& entry : entries(kind)) {
        if (match(entry.object))
            return &entry;
    }
    return nullptr;
}

std::string RecordStore::detailReply(Kind kind, const std::string& code, const std::string& revision) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = find(kind, [&](const Value& object) {
        return textMember(object, "code") == code && textMember(object, "revision") == revision;
    });
    if (!entry)
        return successReply(Value(rapidjson::kObjectType));
    // The recorded text is empty once the object was written or when it came through `add`; the
    // reply is then built from the current object.
    return entry->recordedReply.empty() ? successReply(entry->object) : entry->recordedReply;
}

std::vector<rapidjson::Document> RecordStore::objectsWhere(Kind kind,
                                                           const std::function<bool(const Value&)>& keep) const
{
    // `keep` runs while the mutex is held, and the mutex is not recursive, so `keep` must not call
    // back into this store.
    std::lock_guard lock(m_mutex);
    std::vector<rapidjson::Document> found;
    for (const Entry& entry : entries(kind)) {
        if (keep(entry.object))
            found.push_back(copyOf(entry.object));
    }
    return found;
}

std::optional<rapidjson::Document> RecordStore::byId(Kind kind, const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = find(kind, [&](const Value& object) { return textMember(object, "id") == id; });
    return entry ? std::optional(copyOf(entry->object)) : std::nullopt;
}

std::optional<rapidjson::Document> RecordStore::byCode(Kind kind, const std::string& code,
                                                       const std::string& revision) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = find(kind, [&](const Value& object) {
        return textMember(object, "code") == code && textMember(object, "revision") == revision;
    });
    return entry ? std::optional(copyOf(entry->object)) : std::nullopt;
}

bool RecordStore::update(Kind kind, const std::string& id, const Writer* writer, const Change& change)
{
    std::lock_guard lock(m_mutex);
    for (Entry& entry : entries(kind)) {
        if (textMember(entry.object, "id") != id)
            continue;
        // A change that refuses must leave the object as it found it: the recorded text is kept on
        // this path and would no longer match a half-changed object.
        if (!change(entry.object, entry.object.GetAllocator()))
            return false;
        // Cleared before the writer is looked at, because a lock taken or released without a
        // writer alters the object as well, and the old text would hide that.
        entry.recordedReply.clear();
        if (writer)
            stamp(entry, *writer);
        return true;
    }
    return false;
}

void RecordStore::add(Kind kind, rapidjson::Document object, const Writer& writer)
{
    std::lock_guard lock(m_mutex);
    // No check for an equal id or code is made; a duplicate would stay hidden behind the earlier
    // entry in the lookups. The stamp is set after the push, on the stored entry, because `object`
    // has been moved from.
    entries(kind).push_back(Entry{std::move(object), {}});
    stamp(entries(kind).back(), writer);
}

std::string RecordStore::allJson(Kind kind) const
{
    std::lock_guard lock(m_mutex);
    rapidjson::Document all(rapidjson::kArrayType);
    // Each object is copied into the allocator of `all`, since a rapidjson array must not hold
    // values owned by another document's allocator.
    for (const Entry& entry : entries(kind))
        all.PushBack(Value(entry.object, all.GetAllocator()), all.GetAllocator());
    return compactJson(all);
}

void RecordStore::saveState(Value& state, Allocator& allocator) const
{
    std::lock_guard lock(m_mutex);
    for (Kind kind : {Kind::Materials, Kind::Documents}) {
        Value saved(rapidjson::kArrayType);
        for (const Entry& entry : entries(kind)) {
            Value item(rapidjson::kObjectType);
            item.AddMember("object", Value(entry.object, allocator), allocator);
            setTextMember(item, "recordedReply", entry.recordedReply, allocator);
            saved.PushBack(item, allocator);
        }
        // `AddMember` moves `saved` into the state; the name is stored by reference, which the
        // literals of `kindName` allow.
        state.AddMember(rapidjson::StringRef(kindName(kind)), saved, allocator);
    }
}

bool RecordStore::restoreState(const Value& state, std::string& error)
{
    // Both kinds are read into these lists first, index 0 for materials and 1 for documents, so an
    // error in the second kind leaves the first untouched too.
    std::vector<Entry> restored[2];
    for (Kind kind : {Kind::Materials, Kind::Documents}) {
        const Value* saved = memberOf(state, kindName(kind));
        if (!saved || !saved->IsArray()) {
            error = std::string("\"") + kindName(kind) + "\" must be an array";
            return false;
        }
        for (const Value& item : saved->GetArray()) {
            const Value* object = memberOf(item, "object");
            const Value* reply = memberOf(item, "recordedReply");
            if (!object || !object->IsObject() || !reply || !reply->IsString()) {
                error = std::string("an entry of \"") + kindName(kind) + "\" lacks its \"object\" or \"recordedReply\"";
                return false;
            }
            restored[kind == Kind::Materials ? 0 : 1].push_back(
                Entry{copyOf(*object), std::string(reply->GetString(), reply->GetStringLength())});
        }
    }
    // Checking and copying are done by now, so the lock covers just the two moves and readers see
    // either the old pair of lists or the new one.
    std::lock_guard lock(m_mutex);
    m_materials = std::move(restored[0]);
    m_documents = std::move(restored[1]);
    return true;
}

std::string RecordStore::nextStamp()
{
    std::lock_guard lock(m_mutex);
    return stampLocked();
}

// The caller must hold `m_mutex`. `update` and `add` reach this through `stamp` with the mutex
// already locked, and locking it again as `nextStamp` does would deadlock.
std::string RecordStore::stampLocked()
{
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // Stamps rise strictly even when the clock stands still or steps back: with a last stamp of
    // 1000, a clock at 1000 or 998 gives 1001, and a clock at 1005 gives 1005.
    m_lastStampMs = now > m_lastStampMs ? now : m_lastStampMs + 1;
    return formatStamp(m_lastStampMs);
}

void RecordStore::stamp(Entry& entry, const Writer& writer)
{
    Allocator& allocator = entry.object.GetAllocator();
    // One stamp is taken for both time members, so "pubts" and "modifiedtime" of a write are
    // equal.
    const std::string when = stampLocked();
    setTextMember(entry.object, "pubts", when, allocator);
    setTextMember(entry.object, "modifier", writer.userId, allocator);
    setTextMember(entry.object, "modifier_name", writer.userName, allocator);
    setTextMember(entry.object, "modifiedtime", when, allocator);
    entry.recordedReply.clear();
}

} // namespace kelto::plmsim
