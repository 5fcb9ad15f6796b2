// Signed lists of an update tree: any text either reads as a list that
// writes back as it was, with a time and paths it can hold, or as none; no
// list passes without an accepted signer.
#include "FuzzCheck.h"

#include "Freshet/trust/CodeListFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto list = CodeListFormat::parse(bytes)) {
        fuzzCheck(CodeListFormat::text(*list) == bytes, "a read list writes back as it was");
        for (const auto& [path, hash] : list->files)
            fuzzCheck(CodeListFormat::isListablePath(path) && hash.size() == 64, "a read list holds sound lines");
    }
    fuzzCheck(!CodeListFormat::readSigned(bytes, {}), "no list passes without an accepted signer");
    return 0;
}
