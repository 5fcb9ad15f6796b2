#pragma once
#include <optional>
#include <string>

namespace kelto::win {

struct FileContent {
    bool exists = false;  // false: there is no file at the path (the bytes are empty)
    std::string bytes;
};

// Reads a whole file. A missing file is not an error; anything else that
// prevents reading it (a folder, no permission) gives nothing and a reason.
std::optional<FileContent> readWholeFile(const std::string& path, std::string* error = nullptr);

} // namespace kelto::win
