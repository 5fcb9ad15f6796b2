/*
 * Gives the interfaces their shared answers: a refusal that clears the caller's pointer, so no
 * stale object passes for one, and the id comparison.
 */
#include "platform/sldworks/Unknown.h"

#include "platform/win/CaseInsensitive.h"

namespace kelto::sw {

Unknown::~Unknown() = default;

Result Unknown::refuse(const std::string& interfaceId, std::shared_ptr<Unknown>& object)
{
    object.reset();
    return Result::failure(Fault::NoInterface, "the object does not implement " + interfaceId);
}

bool sameInterfaceId(const std::string& a, const std::string& b)
{
    return win::equalsIgnoringCase(a, b);
}

} // namespace kelto::sw
