#pragma once
#include <map>
#include <mutex>
#include <string>

namespace kelto::fstow {

class TransferBatch;

// The batches running now, by the id their caller gave them, so that a
// cancel from another thread reaches them. A batch is listed for exactly as
// long as its call runs.
class RunningBatches {
public:
    // Lists the batch for the lifetime of the object.
    class Entry {
    public:
        Entry(std::string id, TransferBatch& batch);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        std::multimap<std::string, TransferBatch*>::iterator m_position;
    };

    // Cancels every running batch of that id; false when none runs or the
    // id is empty.
    static bool cancel(const std::string& id);

private:
    static std::mutex& mutex();
    static std::multimap<std::string, TransferBatch*>& batches();
};

} // namespace kelto::fstow
