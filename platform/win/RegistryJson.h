#pragma once
#include "platform/win/RegistryKey.h"

#include <optional>
#include <string>

namespace kelto::win {

// The JSON text of one registry root:
//   {"format": 1, "root": KEY}
//   KEY   = {"name": "...", "values": [VALUE...], "keys": [KEY...]}
//   VALUE = {"name": "...", "type": "string" | "dword" | "multi-string", "data": ...}
// Reading checks the whole structure: a damaged file gives nothing and says
// where it is damaged, so that it is never mistaken for an empty registry.
std::optional<RegistryKey> parseRegistryJson(const std::string& text, std::string* error = nullptr);

// Nothing when a name or string is not UTF-8 (JSON cannot hold it faithfully).
std::optional<std::string> registryToJson(const RegistryKey& root, std::string* error = nullptr);

} // namespace kelto::win
