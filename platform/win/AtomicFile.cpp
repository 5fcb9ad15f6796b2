#include "platform/win/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelto::win {
namespace {

constexpr char kTemporarySuffix[] = ".tmp-XXXXXX";

bool failWithErrno(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The target's name with the temporary suffix, in the same folder. A name
// too long to take the suffix is shortened first, at a character boundary,
// so that any name a folder can hold can also be saved.
std::string temporaryPattern(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t room = NAME_MAX - (sizeof kTemporarySuffix - 1);
    std::size_t nameEnd = path.size();
    if (nameEnd - nameStart > room) {
        nameEnd = nameStart + room;
        while (nameEnd > nameStart && (static_cast<unsigned char>(path[nameEnd]) & 0xC0) == 0x80)
            --nameEnd;
    }
    return path.substr(0, nameEnd) + kTemporarySuffix;
}

// The process's file-creation mask, read without setting it: another thread
// may be creating a file at the same moment. Linux shows it in /proc.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The file being replaced keeps its permissions; a new file gets those any
// program of the user would create it with.
mode_t modeFor(const std::string& path)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    return 0666 & ~currentUmask();
}

bool writeAll(int fd, const std::string& content)
{
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error)
{
    const std::string pattern = temporaryPattern(path);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Close-on-exec: a program started meanwhile must not inherit the file.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(error, "cannot create a temporary file beside " + path);

    if (::fchmod(fd, modeFor(path)) != 0 || !writeAll(fd, content) || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(name.data());
        errno = saved;
        return failWithErrno(error, "cannot write " + path);
    }
    ::close(fd);
    if (::rename(name.data(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(name.data());
        errno = saved;
        return failWithErrno(error, "cannot replace " + path);
    }
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace kelto::win
