#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class InstallWorkContent;

// The one hand-over point of a plan from the collecting worker's thread to
// the executing worker's thread. A waiting take wakes on the push itself
// rather than on a 500 ms poll, so it never returns later than a poll would.
class InstallWorkContentQueue {
public:
    using Item = std::shared_ptr<InstallWorkContent>;

    virtual ~InstallWorkContentQueue() = default;

    void push(Item item);
    // Removes and returns the front item, waiting while the queue is empty.
    Item pop();
    // As pop, but gives up after `limit` and returns null, so that a waiting
    // worker can be released when no plan will ever come.
    Item pop(std::chrono::milliseconds limit);

private:
    Item takeFront();

    std::mutex m_lock;
    std::condition_variable m_pushed;
    std::deque<Item> m_lstItems;
};
