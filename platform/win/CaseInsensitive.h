#pragma once
#include <string>
#include <string_view>

namespace kelto::win {

// Names that the Windows system compares without regard to case (registry
// keys and values, INI sections and keys, file names, program names) are
// compared here the same way. Only ASCII letters fold: the names the system
// uses are ASCII or CJK, which has no case; other bytes compare exactly.
std::string foldCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Ordering for lists that Windows hands out sorted without regard to case.
bool lessIgnoringCase(std::string_view a, std::string_view b);

} // namespace kelto::win
