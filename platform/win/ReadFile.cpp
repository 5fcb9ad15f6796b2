/*
 * Reads a file block by block into memory and tells a missing file from an unreadable one.
 */
#include "platform/win/ReadFile.h"

#include "platform/win/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelto::win {

std::optional<FileContent> readWholeFile(const std::string& path, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return FileContent{};
    FileContent content{true, {}};
    char buffer[65536];
    // A failed open counts as a failed read, so one check below reports both.
    ssize_t got = fd < 0 ? -1 : 0;
    while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) != 0) {
        // A signal interrupted the read before any data came; it is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        content.bytes.append(buffer, static_cast<size_t>(got));
    }
    // Saved first, because close may change errno.
    const int failure = errno;
    if (fd >= 0)
        ::close(fd);
    if (got < 0) {
        fail(error, "cannot read " + path + ": " + std::strerror(failure));
        return std::nullopt;
    }
    return content;
}

} // namespace kelto::win
