/*
 * Answers interface requests for Unknown and Dispatch with this object and refuses any other id,
 * writing the refusal and the id asked for to the transcript.
 */
#include "platform/sldworks/DeniedApplication.h"

#include "platform/sldworks/CallRecord.h"
#include "platform/sldworks/Dispatch.h"

namespace kelto::sw {

Result DeniedApplication::queryInterface(const std::string& interfaceId, std::shared_ptr<Unknown>& object)
{
    if (sameInterfaceId(interfaceId, Unknown::kInterfaceId) || sameInterfaceId(interfaceId, Dispatch::kInterfaceId))
        return answer(object);
    return CallRecord("DeniedApplication", "queryInterface").arg(interfaceId).finish(refuse(interfaceId, object));
}

} // namespace kelto::sw
