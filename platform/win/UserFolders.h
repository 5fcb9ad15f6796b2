#pragma once
#include <string>

namespace kelto::win {

// The per-user folder where this suite keeps what Windows keeps in the user's
// profile: $XDG_CONFIG_HOME/KeltoPlatform, else ~/.config/KeltoPlatform.
// It is not created here.
std::string userSettingsFolder();

// The value of environment variable `name`, or `fallback` when it is unset or empty.
std::string environmentOr(const char* name, const std::string& fallback);

// Creates `folder` and its parents; folders made here are private to the user
// (0700). Returns false with a reason when the folder cannot be made.
bool createPrivateFolder(const std::string& folder, std::string* error);

} // namespace kelto::win
