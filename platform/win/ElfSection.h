#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelto::win {

// Reads the bytes of one named section of a program or shared object without
// loading it, as Windows reads a module's resources from its file. ELF files
// of 32 or 64 bits in little-endian order are understood. Nothing comes back,
// with a reason, when the file is of another kind, is cut short or damaged,
// lacks the section, or the section is larger than `limit` bytes.
std::optional<std::string> readElfSection(const std::string& path, std::string_view section, std::size_t limit,
                                          std::string* error = nullptr);
// The same over a file image held in memory.
std::optional<std::string> readElfSectionFromImage(std::string_view image, std::string_view section,
                                                   std::size_t limit, std::string* error = nullptr);

} // namespace kelto::win
