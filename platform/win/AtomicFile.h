#pragma once
#include <string>

namespace kelto::win {

// Replaces `path` with `content` so that readers see either the old file or
// the whole new one: a temporary file in the same folder is written, flushed
// to disk and renamed over the target. On failure nothing is changed and
// `error` (when given) says why. A replaced file keeps its permissions; a new
// one gets 0666 less the process's umask, as any other program would create
// it. The temporary file is never inherited by a program started meanwhile.
bool writeFileAtomically(const std::string& path, const std::string& content,
                         std::string* error = nullptr);

} // namespace kelto::win
