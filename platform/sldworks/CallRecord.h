#pragma once
#include "platform/sldworks/Result.h"
#include "platform/hostscript/TranscriptEvent.h"

#include <string>

namespace kelto::sw {

// The transcript line of one API call:
//   {"event": "call", "object": "SldWorks", "call": "AddMenu", "on": ...,
//    "args": [...], <results by name>, "result": "ok", "reason": ...}
// "on" names the document or item the call was made on; "reason" comes only
// with a result that has one.
class CallRecord {
public:
    CallRecord(const char* object, const char* call);

    CallRecord& on(const std::string& target);
    CallRecord& arg(const std::string& value) { m_event.append("args", value); return *this; }
    CallRecord& arg(const char* value) { m_event.append("args", std::string(value)); return *this; }
    CallRecord& arg(int value) { m_event.append("args", value); return *this; }
    CallRecord& arg(bool value) { m_event.append("args", value); return *this; }
    CallRecord& arg(double value) { m_event.append("args", value); return *this; }
    template <typename Value>
    CallRecord& out(const char* key, const Value& value)
    {
        m_event.set(key, value);
        return *this;
    }

    // Writes the line with the result and hands the result back.
    Result finish(Result result);

private:
    host::TranscriptEvent m_event;
};

} // namespace kelto::sw
