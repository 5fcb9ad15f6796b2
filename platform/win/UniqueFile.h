#pragma once
#include <optional>
#include <string>

namespace kelto::win {

// Creates a file that did not exist before, named `prefix`, six random
// characters and `suffix`, holding `content`, flushed to disk; its path, or
// nothing with the reason in `error`. No file of another program or of the
// user can be taken over or replaced by it, so whoever made it may remove it.
std::optional<std::string> createUniqueFile(const std::string& prefix, const std::string& suffix,
                                            const std::string& content, std::string* error = nullptr);

// Creates `path`, which must not exist yet (not even as a link), holding
// `content`; false with the reason in `error` otherwise.
bool createNewFile(const std::string& path, const std::string& content, std::string* error = nullptr);

} // namespace kelto::win
