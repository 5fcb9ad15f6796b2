#pragma once
#include <string>

namespace kelto::win {

// The full path of the program or shared object that holds `address` (pass
// the address of a function of that module); empty when it cannot be told.
std::string modulePath(const void* address);

} // namespace kelto::win
