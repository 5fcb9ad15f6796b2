#pragma once
#include <string>

namespace kelto::win {

// Finds the file a fixed name means when the Windows system spells it in
// varying case ("Log" and "log", "Local\Local.xml" and "local/local.xml"):
// each level is taken as written when it exists, else the one entry of the
// folder whose name matches it without regard to case (the first in name
// order when several do). From the first level that matches nothing on, the
// rest is kept as written, so a file or folder created at the result gets
// the spelling of the code. "\" and "/" both separate levels; the result
// uses "/".
std::string resolvePathIgnoringCase(const std::string& path);

} // namespace kelto::win
