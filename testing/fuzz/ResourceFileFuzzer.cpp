// Language and resource files: read, or refused with a reason; whatever
// reads answers every lookup through a resource chain.
#include "FuzzCheck.h"

#include "shared/locale/ResourceChain.h"
#include "shared/locale/ResourceFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kelto::locale::ResourceChain;
using kelto::locale::ResourceFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto file = ResourceFile::parse(text, &error);
    if (!file) {
        fuzzCheck(!error.empty(), "a refused file says why");
        return 0;
    }
    const ResourceFile own;
    ResourceChain chain(own);
    chain.setLanguageFile(&*file);
    for (const unsigned id : {0u, 112u, 113u, 241u, 259u, 829u, 65535u}) {
        fuzzCheck(chain.string(id) == file->string(id), "the language file answers first");
        chain.menu(id);
        chain.bitmap(id);
    }
    return 0;
}
