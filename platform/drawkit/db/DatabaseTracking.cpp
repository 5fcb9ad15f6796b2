// The database's change tracking: every change first saves what it
// replaces in the change journal, so that an undo or an aborted transaction
// puts back exactly what was there.
#include "platform/drawkit/db/Database.h"

#include "platform/drawkit/db/DatabaseReactor.h"

namespace kelto::drawkit {

// Saves the object before handing out a writable pointer, since later writes through that pointer
// are not seen by the journal. An id that object() does not resolve gives null and leaves the
// journal untouched.
DbObject* Database::change(ObjectId id)
{
    if (!object(id))
        return nullptr;
    saveObject(id);
    return storedObject(id);
}

// The id must resolve, because the stored object is copied by dereferencing it. The recorded step
// swaps instead of assigning, so after it runs the closure holds the replaced state and running it
// again reverses it.
void Database::saveObject(ObjectId id)
{
    const ChangeJournal::Part part{ChangeJournal::Part::Object, id.index()};
    if (m_journal.needs(part))
        m_journal.record(part, [this, id, saved = *object(id)]() mutable { swapObject(id, saved); });
}

void Database::saveSections()
{
    const ChangeJournal::Part part{ChangeJournal::Part::Sections, 0};
    if (m_journal.needs(part))
        m_journal.record(part, [this, saved = m_sections]() mutable { std::swap(m_sections, saved); });
}

void Database::saveTables()
{
    const ChangeJournal::Part part{ChangeJournal::Part::Tables, 0};
    if (m_journal.needs(part))
        m_journal.record(part, [this, saved = m_tables]() mutable { std::swap(m_tables, saved); });
}

void Database::saveBlock(ObjectId record)
{
    // A block record may have no entry in m_blocks, so the saved state is optional. If an entry is
    // added after the save, `saved` stays empty and the undo erases that entry.
    const ChangeJournal::Part part{ChangeJournal::Part::Block, record.index()};
    if (!m_journal.needs(part))
        return;
    const auto found = m_blocks.find(record);
    std::optional<BlockInfo> saved;
    if (found != m_blocks.end())
        saved = found->second;
    m_journal.record(part, [this, record, saved]() mutable {
        std::optional<BlockInfo> current;
        if (const auto now = m_blocks.find(record); now != m_blocks.end()) {
            current = std::move(now->second);
            // The present entry has to go first: emplace does nothing when the key already exists,
            // so the saved info would be lost.
            m_blocks.erase(now);
        }
        if (saved)
            m_blocks.emplace(record, std::move(*saved));
        saved = std::move(current);
    });
}

void Database::saveHandleSeed()
{
    const ChangeJournal::Part part{ChangeJournal::Part::HandleSeed, 0};
    if (m_journal.needs(part))
        m_journal.record(part, [this, saved = m_nextHandle]() mutable { std::swap(m_nextHandle, saved); });
}

// Whether the object is in the drawing is not part of its saved state: the
// append has a toggle of its own.
void Database::swapObject(ObjectId id, DbObject& saved)
{
    DbObject& current = *storedObject(id);
    const bool wasErased = current.m_erased;
    // Copied before the swap so that the flag survives it; otherwise restoring an old state could
    // also bring the object into the drawing or take it out.
    saved.m_appended = current.m_appended;
    std::swap(current, saved);
    // After the swap `current` is the restored object. Reactors hear one kind of news: a changed
    // erase flag is told with its new value, and other restores as opened for change.
    if (current.m_erased != wasErased)
        tell([&](DatabaseReactor& reactor) { reactor.objectErased(*this, id, current.m_erased); });
    else
        tell([&](DatabaseReactor& reactor) { reactor.objectOpenedForChange(*this, id); });
}

// Undoes an append and, called again, redoes it. The handle index is brought up to date before
// reactors are told, so they can look the object up while listening.
void Database::togglePresence(ObjectId id)
{
    DbObject& target = *storedObject(id);
    target.m_appended = !target.m_appended;
    if (target.m_handle != 0 && target.m_appended) {
        // The handle is given up only if it still leads to this object; an entry that now belongs
        // to another object stays.
        m_handles[target.m_handle] = id;
    } else if (const auto named = m_handles.find(target.m_handle); named != m_handles.end() && named->second == id) {
        m_handles.erase(named);
    }
    if (target.m_appended)
        tell([&](DatabaseReactor& reactor) { reactor.objectReappended(*this, id); });
    else
        tell([&](DatabaseReactor& reactor) { reactor.objectUnappended(*this, id); });
}

void Database::tell(const std::function<void(DatabaseReactor&)>& news) const
{
    // A reactor may add or remove reactors while it hears the news: the ones
    // registered when the news began hear it unless removed before their turn.
    const std::vector<DatabaseReactor*> listeners = m_reactors;
    // Membership is checked by comparing pointers before the call, so a reactor that was removed
    // and destroyed by an earlier listener is not touched.
    for (DatabaseReactor* reactor : listeners) {
        if (std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end())
            news(*reactor);
    }
}

// Null and repeated registrations are ignored, so a reactor hears each change once. Only the
// pointer is kept: the reactor must be removed before it is destroyed.
void Database::addReactor(DatabaseReactor* reactor)
{
    if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
        m_reactors.push_back(reactor);
}

void Database::removeReactor(DatabaseReactor* reactor)
{
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), reactor), m_reactors.end());
}

void Database::startUndoRecord()
{
    m_journal.startUndoRecord();
}

bool Database::undo()
{
    if (!m_journal.undo())
        return false;
    // The codec is refreshed only once the journal has put the old state back; abortTransaction
    // keeps the same order.
    refreshCodec();
    return true;
}

void Database::startTransaction()
{
    m_journal.startTransaction();
}

bool Database::endTransaction()
{
    return m_journal.endTransaction();
}

bool Database::abortTransaction()
{
    if (!m_journal.abortTransaction())
        return false;
    refreshCodec();
    return true;
}

} // namespace kelto::drawkit
