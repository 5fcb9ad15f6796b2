#include "platform/win/ModulePath.h"

#include "platform/win/Process.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace kelto::win {

std::string modulePath(const void* address)
{
    Dl_info info {};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    // The main program is reported by the name it was started under, which
    // may be relative or bare; its own link names it reliably.
    char resolved[PATH_MAX];
    const std::string name = info.dli_fname;
    if (name.find('/') == std::string::npos || !::realpath(name.c_str(), resolved))
        return currentExecutablePath();
    return resolved;
}

} // namespace kelto::win
