/*
 * Derives Setwise's path from Bootpad's own and starts it as a separate process.
 */
#include "installer/launcher/BootpadLauncher.h"

#include "platform/win/Process.h"

std::string setwisePathBeside(const std::string& bootpadPath)
{
    // Either kind of slash counts; a bare "Bootpad" gives an empty folder and a relative path.
    const std::size_t slash = bootpadPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : bootpadPath.substr(0, slash + 1);
    return folder + "common/platform/bin/Setwise";
}

bool launchSetwise(const std::string& bootpadPath, std::string* error)
{
    return kelto::win::spawnProcess({setwisePathBeside(bootpadPath)}, {}, error).has_value();
}
