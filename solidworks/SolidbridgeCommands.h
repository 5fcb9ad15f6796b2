#pragma once
#include "platform/sldworks/Result.h"

#include <string>

// The add-in's command methods: each reaches the client (the one started
// last, linked, or a new one started and linked) and runs one pipe command,
// serving the client's requests until the client ends it with code 1. When
// the client cannot be reached the add-in's notice says so and the method
// answers False.
namespace SolidbridgeCommands {

// Login (2), save to the server (3), open from the server (4), edit (7).
kelto::sw::Result runUserCommand(int code);
// The about command (9) with the about document.
kelto::sw::Result PLMAbout();
// Logout (5), only while the client runs: never starts one, never a notice.
kelto::sw::Result ExitSys();
// {"SOFT_Company":"Merrow Soft","SOFT_Name":"Solidworks","SOFT_Version":<the
// module file's version>}.
std::string aboutDocument();

} // namespace SolidbridgeCommands
