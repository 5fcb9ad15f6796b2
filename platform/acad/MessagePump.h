#pragma once
#include <deque>
#include <functional>

namespace kelto::acad {

// The host's window messages as a module sees them: a module that lets the
// host serve its windows in the middle of long work (`pump`) gets the host
// work queued meanwhile run there, such as a command the user starts.
class MessagePump {
public:
    using Work = std::function<void()>;

    // Runs the queued work, in order; recorded as {"event": "pump", "work"}
    // with the number of pieces run.
    void pump();

    // For the host: work for the next pump.
    void queue(Work work);

private:
    std::deque<Work> m_work;
};

} // namespace kelto::acad
