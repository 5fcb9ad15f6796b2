/*
 * Writes a file under a temporary name and renames it onto the final one, so readers of the final
 * path see the old content or the complete new one. create() opens the stream, the caller fills
 * it, and commit() flushes, closes and renames. Any failure, or destruction without a commit, goes
 * through discard(), which removes the temporary file.
 */
#include "platform/fstow/PartFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace kelto::fstow {
namespace {

// Names already taken by chance are tried again, a few times.
constexpr int kNameAttempts = 16;

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name of fixed, short length: the final name may already use up the
// system's limit on the length of a name.
std::string temporaryName()
{
    // One generator per thread, so threads need no lock. The name is always 28 characters: 7, then
    // 16 hex digits, then 5.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".fstow-%016llx.part", static_cast<unsigned long long>(generator()));
    return name;
}

} // namespace

PartFile::~PartFile()
{
    discard();
}

int PartFile::openNew(const std::string& path)
{
    // O_EXCL makes the open fail with EEXIST when the name is taken, which create() answers with a
    // new name. The process's umask reduces the mode 0666.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool PartFile::create(const std::string& finalPath, std::string& reason)
{
    discard();
    m_finalPath = finalPath;
    const std::string folder = folderOf(finalPath);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // The temporary file shares the final file's folder because rename cannot cross file
        // systems.
        const std::string candidate = folder + "/" + temporaryName();
        const int descriptor = openNew(candidate);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            break;
        m_stream = ::fdopen(descriptor, "wb");
        if (!m_stream) {
            ::close(descriptor);
            ::unlink(candidate.c_str());
            break;
        }
        m_temporaryPath = candidate;
        return true;
    }
    reason = "the local file cannot be written: " + finalPath + " (" + std::strerror(errno) + ")";
    return false;
}

bool PartFile::commit(std::string& reason)
{
    // fflush hands stdio's buffer to the system before fsync sends it to the disk; the reverse
    // order would miss buffered bytes.
    const bool written = m_stream && std::fflush(m_stream) == 0 && ::fsync(::fileno(m_stream)) == 0;
    const bool closed = m_stream && std::fclose(m_stream) == 0;
    // fclose gives up the stream even when it fails, so the pointer is cleared before discard()
    // could close it again.
    m_stream = nullptr;
    if (!written || !closed) {
        reason = "the local file cannot be written: " + m_finalPath;
        discard();
        return false;
    }
    if (std::rename(m_temporaryPath.c_str(), m_finalPath.c_str()) != 0) {
        reason = "the local file cannot be replaced: " + m_finalPath;
        discard();
        return false;
    }
    m_temporaryPath.clear();
    return true;
}

void PartFile::discard()
{
    // Resetting both members makes repeated calls harmless, as when the destructor runs after a
    // failed commit.
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
    if (!m_temporaryPath.empty())
        ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

} // namespace kelto::fstow
