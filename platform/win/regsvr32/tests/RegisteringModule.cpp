// A module with both register functions. Each appends its name to the file
// named by KELTO_TEST_MODULE_LOG and answers KELTO_TEST_MODULE_RESULT (0 when
// not set), so a test sees which one ran and can make it fail; a failure's
// cause is "the test module answered <result>".
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string& cause()
{
    static std::string text;
    return text;
}

int record(const char* what)
{
    if (const char* log = std::getenv("KELTO_TEST_MODULE_LOG"))
        std::ofstream(log, std::ios::app) << what << "\n";
    const char* answer = std::getenv("KELTO_TEST_MODULE_RESULT");
    const int result = answer ? std::atoi(answer) : 0;
    cause() = result == 0 ? std::string() : "the test module answered " + std::to_string(result);
    return result;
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

extern "C" const char* DllRegisterErrorText()
{
    return cause().c_str();
}
