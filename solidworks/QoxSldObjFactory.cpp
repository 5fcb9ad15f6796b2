/*
 * Answers for the class factory's own interfaces and builds a new add-in object per CreateInstance
 * call, leaving the choice of interface to that object.
 */
#include "solidworks/QoxSldObjFactory.h"

#include "solidworks/CQoxSldObj.h"

kelto::sw::Result QoxSldObjFactory::queryInterface(const std::string& interfaceId,
                                                   std::shared_ptr<kelto::sw::Unknown>& object)
{
    if (kelto::sw::sameInterfaceId(interfaceId, kelto::sw::ClassFactory::kInterfaceId)
        || kelto::sw::sameInterfaceId(interfaceId, kelto::sw::Unknown::kInterfaceId))
        return answer(object);
    return refuse(interfaceId, object);
}

kelto::sw::Result QoxSldObjFactory::CreateInstance(const std::string& interfaceId,
                                                   std::shared_ptr<kelto::sw::Unknown>& object)
{
    // The temporary pointer ends with this statement, so the new object lives on only if
    // queryInterface stored a reference to it.
    return std::make_shared<CQoxSldObj>()->queryInterface(interfaceId, object);
}
