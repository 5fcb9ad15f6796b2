// A module with both register functions. Each appends its name to the file
// named by KELTO_TEST_MODULE_LOG and answers KELTO_TEST_MODULE_RESULT (0 when
// not set), so a test sees which one ran and can make it fail.
#include <cstdlib>
#include <fstream>

namespace {

int record(const char* what)
{
    if (const char* log = std::getenv("KELTO_TEST_MODULE_LOG"))
        std::ofstream(log, std::ios::app) << what << "\n";
    const char* result = std::getenv("KELTO_TEST_MODULE_RESULT");
    return result ? std::atoi(result) : 0;
}

} // namespace

extern "C" int DllRegisterServer()
{
    return record("register");
}

extern "C" int DllUnregisterServer()
{
    return record("unregister");
}
