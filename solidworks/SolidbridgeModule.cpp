// The module's exports, through which SolidWorks' stand-in (and regsvr32)
// reach the add-in.
#include "platform/sldworks/ModuleExports.h"
#include "platform/win/ModulePath.h"
#include "solidworks/ModuleLock.h"
#include "solidworks/QoxSldObjFactory.h"
#include "solidworks/SolidbridgeLib.h"
#include "solidworks/SolidbridgeRegistration.h"

using kelto::sw::Fault;
using kelto::sw::Result;

namespace {

// Built on first use and shared by the two registration exports and DllRegisterErrorText.
std::string& lastRegistrationError()
{
    static std::string text;
    return text;
}

// The registration's code, with its cause kept for DllRegisterErrorText.
int registrationCode(const Result& result)
{
    // Success clears the text, so it tells of the latest call and not of an earlier failure.
    lastRegistrationError() = result.isOk() ? std::string() : result.reason();
    return result.code();
}

} // namespace

KELTO_SW_EXPORT int DllCanUnloadNow()
{
    return ModuleLock::noneHeld() ? Result::ok().code() : Result::no().code();
}

KELTO_SW_EXPORT int DllGetClassObject(const char* classId, const char* interfaceId,
                                      std::shared_ptr<kelto::sw::Unknown>* object)
{
    // The null checks come first because the ids are used as strings and object is written through
    // below.
    if (!classId || !interfaceId || !object)
        return Result::failure(Fault::NullPointer).code();
    if (!kelto::sw::sameInterfaceId(classId, SOLIDBRIDGELib::kClassId))
        return Result::failure(Fault::NotFound, classId).code();
    // Nothing else owns the factory: it outlives this call only through the pointer stored in
    // object.
    return std::make_shared<QoxSldObjFactory>()->queryInterface(interfaceId, *object).code();
}

KELTO_SW_EXPORT int DllRegisterServer()
{
    // The address of a function in this module leads to the module's own path, not that of the
    // program that loaded it.
    const std::string module = kelto::win::modulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    return registrationCode(SolidbridgeRegistration(kelto::win::RegistryStore()).registerServer(module));
}

KELTO_SW_EXPORT int DllUnregisterServer()
{
    return registrationCode(SolidbridgeRegistration(kelto::win::RegistryStore()).unregisterServer());
}

KELTO_SW_EXPORT const char* DllRegisterErrorText()
{
    // The pointer belongs to the static string and holds only until the next registration call
    // changes it.
    return lastRegistrationError().c_str();
}
