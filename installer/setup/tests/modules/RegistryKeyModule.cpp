// A module whose register function creates HKLM "SOFTWARE\KeltoTest\Registered"
// in the registry store of $KELTO_REGISTRY_DIR and whose unregister function
// deletes "SOFTWARE\KeltoTest" again. Both answer $KELTO_TEST_MODULE_RESULT (0 when not set) and
// change nothing when it is not 0, so a test can make them fail; with
// $KELTO_TEST_MODULE_HANG set, registering never returns. With
// $KELTO_TEST_MODULE_WRITE_FIRST set, registering writes its key before it
// fails or hangs, as a module that breaks half-way does. Loading it
// writes the file $KELTO_TEST_LOAD_MARKER, so a test sees whether it was loaded.
#include "platform/win/RegistryStore.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

const char kKey[] = "SOFTWARE\\KeltoTest\\Registered";
const char kOwnKey[] = "SOFTWARE\\KeltoTest";

int requestedResult()
{
    const char* result = std::getenv("KELTO_TEST_MODULE_RESULT");
    return result ? std::atoi(result) : 0;
}

int answer(kelto::win::RegistryStatus status)
{
    return status == kelto::win::RegistryStatus::Failed ? 1 : 0;
}

__attribute__((constructor)) void markLoaded()
{
    if (const char* marker = std::getenv("KELTO_TEST_LOAD_MARKER"))
        std::ofstream(marker) << "loaded\n";
}

int writeKey()
{
    return answer(kelto::win::RegistryStore().setValue(kelto::win::RegistryRoot::LocalMachine, kKey, "",
                                                       std::string("registered")));
}

} // namespace

extern "C" int DllRegisterServer()
{
    if (std::getenv("KELTO_TEST_MODULE_WRITE_FIRST"))
        writeKey();
    if (std::getenv("KELTO_TEST_MODULE_HANG")) {
        for (;;)
            ::pause();
    }
    if (const int result = requestedResult())
        return result;
    return writeKey();
}

extern "C" int DllUnregisterServer()
{
    if (const int result = requestedResult())
        return result;
    return answer(kelto::win::RegistryStore().deleteKey(kelto::win::RegistryRoot::LocalMachine, kOwnKey));
}
