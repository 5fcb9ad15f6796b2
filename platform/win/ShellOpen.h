#pragma once
#include <string>

namespace kelto::win {

// Opens a file or an address with the desktop's handler, as the Windows shell
// does for the verb "open": the program named by $KELTO_OPEN_COMMAND when set,
// else xdg-open, started with the target as its one argument (no shell). The
// opener runs on its own; it is collected when it ends. Returns false with a
// reason when it cannot be started.
bool shellOpen(const std::string& target, std::string* error = nullptr);

} // namespace kelto::win
