/*
 * Works out the user's folders from the environment, with fallbacks, and creates private folders.
 * Empty variables count as unset throughout. The Windows folder feeds the system folder, so
 * overriding the first moves the second unless that has its own variable.
 */
#include "platform/win/UserFolders.h"

#include "platform/win/Failure.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace kelto::win {
namespace {

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // Without HOME, the password database entry of the real user id decides.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

} // namespace

std::string environmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

std::string userSettingsFolder()
{
    return environmentOr("XDG_CONFIG_HOME", homeFolder() + "/.config") + "/KeltoPlatform";
}

std::string windowsDir()
{
    return environmentOr("KELTO_WINDOWS_DIR",
                         environmentOr("XDG_DATA_HOME", homeFolder() + "/.local/share") + "/KeltoPlatform/windows/");
}

std::string systemDir()
{
    std::string windows = windowsDir();
    // The string is not empty here, because environmentOr skips empty values and the built-in
    // fallback ends in "/". A setting of "/w" gives "/w/system32/".
    if (windows.back() != '/' && windows.back() != '\\')
        windows += '/';
    return environmentOr("KELTO_SYSTEM_DIR", windows + "system32/");
}

bool createPrivateFolder(const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    // Ends up as the topmost level that does not exist. For "/a/b/c" with only "/a" present it is
    // first "/a/b/c", then "/a/b", and the second loop changes just those two.
    fs::path missing;
    for (fs::path level = fs::path(folder); !level.empty() && !fs::exists(level, failure);
         level = level.parent_path()) {
        missing = level;
        // A root path is its own parent, so the climb must stop there.
        if (level == level.parent_path())
            break;
    }
    fs::create_directories(folder, failure);
    if (failure)
        return fail(error, "cannot create the folder " + folder + ": " + failure.message());
    // Only the levels made now become private; existing folders keep their modes.
    for (fs::path level = fs::path(folder); !missing.empty(); level = level.parent_path()) {
        fs::permissions(level, fs::perms::owner_all, fs::perm_options::replace, failure);
        if (level == missing)
            break;
    }
    return true;
}

} // namespace kelto::win
