#pragma once
#include "platform/win/RegistryTypes.h"

// The registry roots under the short names the registry's users know them by.
namespace kelto::win {

inline constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
inline constexpr RegistryRoot HKCU = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKCR = RegistryRoot::ClassesRoot;

} // namespace kelto::win
