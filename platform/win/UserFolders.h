#pragma once
#include <string>

namespace kelto::win {

// The per-user folder where this suite keeps what Windows keeps in the user's
// profile: $XDG_CONFIG_HOME/KeltoPlatform, else ~/.config/KeltoPlatform.
// It is not created here.
std::string userSettingsFolder();

// The folders the Windows system calls "the Windows folder" and "the system
// folder", the one answer for every caller: $KELTO_WINDOWS_DIR, else
// "KeltoPlatform/windows/" in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share); $KELTO_SYSTEM_DIR, else "system32/" in the Windows folder.
// A value from the environment is given as it is set; neither is created here.
std::string windowsDir();
std::string systemDir();

// The value of environment variable `name`, or `fallback` when it is unset or empty.
std::string environmentOr(const char* name, const std::string& fallback);

// Creates `folder` and its parents; folders made here are private to the user
// (0700). Returns false with a reason when the folder cannot be made.
bool createPrivateFolder(const std::string& folder, std::string* error);

} // namespace kelto::win
