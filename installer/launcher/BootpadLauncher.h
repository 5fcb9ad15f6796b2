#pragma once
#include <string>

// Bootpad's one job: start Setwise, which lies three folders below Bootpad in
// the package (and in an installation), and end.

// "<Bootpad's folder>/common/platform/bin/Setwise".
std::string setwisePathBeside(const std::string& bootpadPath);
// Starts Setwise without arguments and does not wait for it. False, with the
// reason, when it cannot be started.
bool launchSetwise(const std::string& bootpadPath, std::string* error);
