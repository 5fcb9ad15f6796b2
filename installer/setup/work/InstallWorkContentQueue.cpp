/*
 * Passes items between threads through a deque guarded by one mutex. Each push signals m_pushed,
 * and both forms of pop wait on it and then share takeFront, so items leave in the order they
 * came.
 */
#include "installer/setup/work/InstallWorkContentQueue.h"

#include <utility>

void InstallWorkContentQueue::push(Item item)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lstItems.push_back(std::move(item));
    }
    // Signalled after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    m_pushed.notify_one();
}

InstallWorkContentQueue::Item InstallWorkContentQueue::pop()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The condition covers an item pushed before the wait began, as well as spurious wake-ups.
    m_pushed.wait(guard, [this] { return !m_lstItems.empty(); });
    return takeFront();
}

InstallWorkContentQueue::Item InstallWorkContentQueue::pop(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_pushed.wait_for(guard, limit, [this] { return !m_lstItems.empty(); }))
        return nullptr;
    return takeFront();
}

// The caller must hold m_lock and have seen that the queue is not empty.
InstallWorkContentQueue::Item InstallWorkContentQueue::takeFront()
{
    Item front = std::move(m_lstItems.front());
    m_lstItems.pop_front();
    return front;
}
