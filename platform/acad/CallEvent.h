#pragma once
#include "platform/acad/Status.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <string>

namespace kelto::acad {

// The transcript line of a module's call of the host:
//   {"event": "call", "object": "DocumentManager", "call": "setCurDocument",
//    "module": 1, "args": [...], <details by name>, "result": "ok"}
// "module" is the module whose code made the call (0: the host).
class CallEvent {
public:
    CallEvent(const char* object, const char* call);

    template <typename Value>
    CallEvent& arg(const Value& value)
    {
        m_event.append("args", value);
        return *this;
    }
    CallEvent& arg(const char* value) { return arg(std::string(value)); }
    template <typename Value>
    CallEvent& detail(const char* key, const Value& value)
    {
        m_event.set(key, value);
        return *this;
    }
    CallEvent& detail(const char* key, const char* value) { return detail(key, std::string(value)); }
    host::TranscriptEvent& event() { return m_event; }

    // Writes the line with the result and hands the status back.
    Status finish(Status status);

private:
    host::TranscriptEvent m_event;
};

} // namespace kelto::acad
