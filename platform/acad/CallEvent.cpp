/*
 * Builds the transcript line of a call: the constructor fills in who called what, and finish()
 * adds the result and emits it, returning the status so that callers can end with "return
 * call.finish(...)".
 */
#include "platform/acad/CallEvent.h"

#include "platform/acad/ActiveModule.h"

namespace kelto::acad {

CallEvent::CallEvent(const char* object, const char* call)
    : m_event("call")
{
    m_event.set("object", object).set("call", call).set("module", ActiveModule::current());
}

Status CallEvent::finish(Status status)
{
    m_event.set("result", statusName(status)).emit();
    return status;
}

} // namespace kelto::acad
