#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kelto::win {

// The roots of the registry the system uses.
enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot };

// A typed registry value: a string, a DWORD or a multi-string.
using RegistryData = std::variant<std::string, std::uint32_t, std::vector<std::string>>;

// The outcome of a registry operation: done, the key or value is not there,
// or the store could not be used (the reason is given beside it).
enum class RegistryStatus { Ok, NotFound, Failed };

} // namespace kelto::win
