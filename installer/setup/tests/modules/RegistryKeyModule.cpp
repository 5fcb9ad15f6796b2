// A module whose register function creates HKLM "SOFTWARE\KeltoTest\Registered"
// in the registry store of $KELTO_REGISTRY_DIR and whose unregister function
// deletes it. Both answer $KELTO_TEST_MODULE_RESULT (0 when not set) and
// change nothing when it is not 0, so a test can make them fail.
#include "platform/win/RegistryStore.h"

#include <cstdlib>

namespace {

const char kKey[] = "SOFTWARE\\KeltoTest\\Registered";

int requestedResult()
{
    const char* result = std::getenv("KELTO_TEST_MODULE_RESULT");
    return result ? std::atoi(result) : 0;
}

int answer(kelto::win::RegistryStatus status)
{
    return status == kelto::win::RegistryStatus::Failed ? 1 : 0;
}

} // namespace

extern "C" int DllRegisterServer()
{
    if (const int result = requestedResult())
        return result;
    return answer(kelto::win::RegistryStore().setValue(kelto::win::RegistryRoot::LocalMachine, kKey, "",
                                                       std::string("registered")));
}

extern "C" int DllUnregisterServer()
{
    if (const int result = requestedResult())
        return result;
    return answer(kelto::win::RegistryStore().deleteKey(kelto::win::RegistryRoot::LocalMachine, kKey));
}
