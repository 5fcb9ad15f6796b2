/*
 * Gathers one API call's details into a transcript event. Nothing is written until `finish`, which
 * adds the result, emits the line and returns the result unchanged, so callers can return it
 * directly.
 */
#include "platform/sldworks/CallRecord.h"

namespace kelto::sw {

CallRecord::CallRecord(const char* object, const char* call)
    : m_event("call")
{
    m_event.set("object", object).set("call", call);
}

CallRecord& CallRecord::on(const std::string& target)
{
    m_event.set("on", target);
    return *this;
}

Result CallRecord::finish(Result result)
{
    m_event.set("result", result.name());
    if (!result.reason().empty())
        m_event.set("reason", result.reason());
    m_event.emit();
    return result;
}

} // namespace kelto::sw
