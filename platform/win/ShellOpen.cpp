#include "platform/win/ShellOpen.h"

#include "platform/win/Failure.h"
#include "platform/win/Process.h"
#include "platform/win/UserFolders.h"

#include <thread>

namespace kelto::win {

bool shellOpen(const std::string& target, std::string* error)
{
    if (target.empty())
        return fail(error, "nothing to open");
    // A relative name that starts with "-" must not be taken for an option.
    const std::string argument = target.front() == '-' ? "./" + target : target;
    const auto pid = spawnProcess({environmentOr("KELTO_OPEN_COMMAND", "xdg-open"), argument}, {}, error);
    if (!pid)
        return false;
    std::thread([opener = *pid] { waitForProcess(opener, kWaitForever); }).detach();
    return true;
}

} // namespace kelto::win
