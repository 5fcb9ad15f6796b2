#include "platform/win/VersionInfo.h"

#include "platform/win/Process.h"

#include <KeltoVersion.h>

namespace kelto::win {

VersionInfo programVersion()
{
    const std::string program = currentExecutablePath();
    VersionInfo info;
    info.productName = KELTO_PRODUCT_NAME;
    info.programName = program.substr(program.find_last_of('/') + 1);
    info.version = KELTO_VERSION_STRING;
    info.major = KELTO_VERSION_MAJOR;
    info.minor = KELTO_VERSION_MINOR;
    info.patch = KELTO_VERSION_PATCH;
    return info;
}

} // namespace kelto::win
