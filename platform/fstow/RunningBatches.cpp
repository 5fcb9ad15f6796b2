/*
 * Keeps a process-wide multimap from id to running batch, guarded by one mutex that listing,
 * removal and cancel all take.
 */
#include "platform/fstow/RunningBatches.h"

#include "platform/fstow/TransferBatch.h"

namespace kelto::fstow {

std::mutex& RunningBatches::mutex()
{
    static std::mutex guard;
    return guard;
}

std::multimap<std::string, TransferBatch*>& RunningBatches::batches()
{
    static std::multimap<std::string, TransferBatch*> running;
    return running;
}

RunningBatches::Entry::Entry(std::string id, TransferBatch& batch)
{
    std::lock_guard lock(mutex());
    // The iterator stays valid while other entries come and go, so two batches sharing an id each
    // remove just their own.
    m_position = batches().emplace(std::move(id), &batch);
}

RunningBatches::Entry::~Entry()
{
    std::lock_guard lock(mutex());
    batches().erase(m_position);
}

bool RunningBatches::cancel(const std::string& id)
{
    if (id.empty())
        return false;
    // Held through the loop, so an Entry's destructor waits and its batch stays listed until
    // cancel() has been called on it.
    std::lock_guard lock(mutex());
    const auto [first, last] = batches().equal_range(id);
    for (auto it = first; it != last; ++it)
        it->second->cancel();
    return first != last;
}

} // namespace kelto::fstow
