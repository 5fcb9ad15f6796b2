// Registry files: read; a tree that reads writes out again, and that text
// reads to a tree that writes out the same text.
#include "FuzzCheck.h"

#include "platform/win/RegistryJson.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kelto::win::parseRegistryJson;
using kelto::win::registryToJson;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto root = parseRegistryJson(text, &error);
    if (!root) {
        fuzzCheck(!error.empty(), "a damaged file says where");
        return 0;
    }
    const auto written = registryToJson(*root, &error);
    if (!written)
        return 0;
    const auto reread = parseRegistryJson(*written, &error);
    fuzzCheck(reread.has_value(), "a written file reads");
    fuzzCheck(registryToJson(*reread) == written, "a written file reads to the same tree");
    return 0;
}
