/*
 * Creates files that must not exist yet and fills them in one go. Both entry points differ only in
 * how they choose the name and open it exclusively; fillNewFile then takes over the descriptor,
 * closes it on success and failure, and removes the file if writing or flushing fails.
 */
#include "platform/win/UniqueFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kelto::win {
namespace {

bool writeContent(int fd, const std::string& content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // One write may take fewer bytes than asked, so the pointer and the count move on by what
        // was accepted.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, otherwise the loop might never end.
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the content into the new file `fd`, flushed; on failure the file
// goes again.
bool fillNewFile(int fd, const std::string& path, const std::string& content, std::string* error)
{
    const bool written = writeContent(fd, content) && ::fsync(fd) == 0;
    // Taken before close and unlink, which can change errno and so hide the real cause.
    const int cause = errno;
    ::close(fd);
    if (written)
        return true;
    ::unlink(path.c_str());
    if (error)
        *error = "cannot write " + path + ": " + std::strerror(cause);
    return false;
}

} // namespace

bool createNewFile(const std::string& path, const std::string& content, std::string* error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error)
            *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    return fillNewFile(fd, path, content, error);
}

std::optional<std::string> createUniqueFile(const std::string& prefix, const std::string& suffix,
                                            const std::string& content, std::string* error)
{
    const std::string pattern = prefix + "XXXXXX" + suffix;
    // mkostemps replaces the six X in place, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The suffix length tells where the X end: for ".txt" it is 4.
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = "cannot create " + pattern + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string path(name.data());
    if (!fillNewFile(fd, path, content, error))
        return std::nullopt;
    return path;
}

} // namespace kelto::win
