// The installer's probe for a registrable module: whatever the bytes, it
// answers without reading beyond them, and a refusal says why.
#include "FuzzCheck.h"

#include "platform/win/ElfExports.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const bool exports = kelto::win::elfImageExportsFunction(image, "DllRegisterServer", &reason);
    fuzzCheck(exports || !reason.empty(), "a refused object says why");
    return 0;
}
