#include "platform/acad/MessagePump.h"

#include "platform/hostscript/TranscriptEvent.h"

namespace kelto::acad {

void MessagePump::pump()
{
    // Work queued while the queue is served waits for the next pump.
    std::deque<Work> work;
    work.swap(m_work);
    host::TranscriptEvent("pump").set("work", static_cast<int>(work.size())).emit();
    for (Work& piece : work)
        piece();
}

void MessagePump::queue(Work work)
{
    m_work.push_back(std::move(work));
}

} // namespace kelto::acad
