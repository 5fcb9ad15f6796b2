/*
 * Carries one Windows-style pipe connection over a Unix stream socket. A pipe name becomes a
 * socket path by a prefix check, case folding and a length check; the server then prepares the
 * folder, binds, waits for a client of its own user and turns later ones away, while a client
 * retries as long as the pipe is busy. A listener or connection is kept only through adopt, which
 * tests m_stopped under m_lock, so a shutdown from another thread either stops it there or finds
 * it in its slot. The listener stays bound beside the connection, because a bound name is what
 * clients read as busy.
 */
#include "platform/win/LocalPipe.h"

#include "platform/win/CaseInsensitive.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelto::win {
namespace {

constexpr char kPipePrefix[] = "\\\\.\\pipe\\";
// Without the terminating NUL this is 9 characters. They count towards kMaxNameLength, which
// leaves 250 UTF-16 units for the name itself.
constexpr std::size_t kPipePrefixLength = sizeof(kPipePrefix) - 1;
// Two digits stand for one byte, so 20 of the 32 bytes of the SHA-256 digest go into the name.
constexpr std::size_t kDigestNameHexDigits = 40;
constexpr int kListenBacklog = 16;
constexpr std::chrono::milliseconds kBusyRetryInterval{10};

// A missing file, a missing folder and a socket file that refuses connections all read as NotFound
// here. connectOnce must therefore pick out the busy cases, EAGAIN and a refusal by a bound
// socket, before it calls this.
PipeError pipeErrorFromErrno(int number)
{
    switch (number) {
    case ENOENT:
    case ENOTDIR:
    case ECONNREFUSED:
        return PipeError::NotFound;
    case EACCES:
    case EPERM:
        return PipeError::AccessDenied;
    case EBADF:
        return PipeError::InvalidHandle;
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
    case ESHUTDOWN:
    case EINVAL: // accept on a listener that was shut down
        return PipeError::BrokenPipe;
    case ETIMEDOUT:
        return PipeError::Timeout;
    case ENAMETOOLONG:
        return PipeError::InvalidName;
    case EADDRINUSE:
        return PipeError::Busy;
    default:
        return PipeError::Failure;
    }
}

bool startsWithPipePrefix(const std::string& name)
{
    if (name.size() < kPipePrefixLength)
        return false;
    for (std::size_t i = 0; i < kPipePrefixLength; ++i) {
        // The cast is needed because tolower is undefined for negative values, which bytes of a
        // UTF-8 name can have as plain char.
        const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
        if (a != kPipePrefix[i])
            return false;
    }
    return true;
}

// Windows counts a name in UTF-16 units; the name arrives as UTF-8.
std::size_t utf16Length(const std::string& text)
{
    std::size_t units = 0;
    for (const unsigned char byte : text) {
        // Continuation bytes add nothing, and a lead byte from 0xF0 on stands for a surrogate
        // pair. An "é" of 2 bytes counts 1, an emoji of 4 bytes counts 2.
        if ((byte & 0xC0) == 0x80)
            continue;
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// A name part of "." or ".." or a "/" would reach outside the pipe folder.
bool isSafeLocalName(const std::string& local)
{
    // A NUL would cut short the C string handed to the system, so that different names could end
    // at the same socket.
    if (local.empty() || local.find('/') != std::string::npos || local.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // For "a\.." the parts are "a" (0 to 1) and ".." (2 to 4). After the last part, start is one
    // past the size, which ends the loop.
    while (start <= local.size()) {
        const std::size_t end = std::min(local.find('\\', start), local.size());
        const std::string part = local.substr(start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Server and client must arrive at the same folder on their own. A relative XDG_RUNTIME_DIR is
// passed over, since its meaning would change with the current folder of each process.
std::string pipeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/KeltoPlatform";
    return "/tmp/KeltoPlatform-" + std::to_string(geteuid());
}

// The result has 45 characters whatever the length of the input. Equal names give equal digests,
// so both ends find the same socket without exchanging anything.
std::string digestName(const std::string& local)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(local.data(), local.size(), digest, &digestLength, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string name = "pipe-";
    for (unsigned int i = 0; i < digestLength && name.size() < 5 + kDigestNameHexDigits; ++i) {
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 0x0F];
    }
    return name;
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // One byte is kept for the NUL: with the 108 bytes Linux gives sun_path, the longest path is
    // 107.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The folder must be ours and closed to others: /tmp is shared, and another
// user could have made the folder first.
PipeError prepareOwnFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return pipeErrorFromErrno(errno);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link placed at this name fails the directory
    // test below instead of leading to another folder.
    if (lstat(folder.c_str(), &info) != 0)
        return pipeErrorFromErrno(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return PipeError::AccessDenied;
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return pipeErrorFromErrno(errno);
    return PipeError::None;
}

int newSocket(int flags = 0)
{
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

// The connection must block again after connectOnce, because readExactly and writeAll treat EAGAIN
// as a failure and would not wait for the peer. Other file flags are kept.
bool makeBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// When the kernel cannot tell the peer's user, the peer counts as a stranger.
bool peerIsOwnUser(int fd)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && credentials.uid == geteuid();
}

// A socket file left behind by a server that ended without removing it is
// bound by no socket. The kernel's table tells, without connecting: a probe
// connection would be taken by a live server as its one client.
bool isBoundSocket(const std::string& path)
{
    std::ifstream table("/proc/net/unix");
    std::string line;
    // The first line of the table holds the column titles.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string skipped;
        for (int i = 0; i < 7; ++i)
            fields >> skipped;
        std::string boundPath;
        // The path is the eighth column and may contain blanks, so the rest of the line is taken
        // whole. Sockets without a path leave it empty and match nothing.
        std::getline(fields >> std::ws, boundPath);
        if (boundPath == path)
            return true;
    }
    return false;
}

} // namespace

LocalPipe::~LocalPipe()
{
    close();
}

std::optional<std::string> LocalPipe::socketPath(const std::string& name, PipeError* error)
{
    const auto refuse = [error]() -> std::optional<std::string> {
        if (error)
            *error = PipeError::InvalidName;
        return std::nullopt;
    };
    if (!startsWithPipePrefix(name) || utf16Length(name) > kMaxNameLength)
        return refuse();
    // Folding comes before the digest; otherwise two spellings of one long name would get
    // different digests and never meet.
    const std::string local = foldCase(name.substr(kPipePrefixLength));
    if (!isSafeLocalName(local))
        return refuse();
    const std::string folder = pipeFolder();
    std::string path = folder + "/" + local;
    // In "/run/user/1000/KeltoPlatform/" (29 characters) a name of 78 bytes still fits, at 107.
    // One of 79 takes the digest form, at 74. The second test catches a folder that is itself too
    // long.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        path = folder + "/" + digestName(local);
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return refuse();
    if (error)
        *error = PipeError::None;
    return path;
}

PipeError LocalPipe::createServer(const std::string& name, std::optional<std::chrono::milliseconds> limit)
{
    // Not close(), which would also clear m_stopped: a shutdown that came before this call has to
    // stay in force and make adopt fail.
    closeDescriptors();
    PipeError error = PipeError::None;
    const std::optional<std::string> path = socketPath(name, &error);
    if (!path)
        return error;
    error = prepareOwnFolder(pipeFolder());
    if (error == PipeError::None)
        error = listenOn(*path);
    if (error == PipeError::None)
        error = acceptOwnUser(limit);
    if (error == PipeError::None)
        refuseFurtherClients();
    else
        closeListener();
    return error;
}

PipeError LocalPipe::listenOn(const std::string& path)
{
    sockaddr_un address {};
    if (!fillAddress(path, address))
        return PipeError::InvalidName;
    const int fd = newSocket();
    if (fd < 0)
        return pipeErrorFromErrno(errno);
    // Adopted before it is bound, so that shutdown can reach the listener from here on and
    // createServer can release it through closeListener if a later step fails.
    const PipeError adopted = adopt(fd, m_listener);
    if (adopted != PipeError::None)
        return adopted;
    int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        struct stat info {};
        // Only a socket file that no socket is bound to may be replaced. A file of another kind,
        // or the name of a live server, is left in place and reported as Busy.
        if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || isBoundSocket(path))
            return PipeError::Busy;
        unlink(path.c_str());
        bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    if (bound != 0)
        return pipeErrorFromErrno(errno);
    // Set only once bind has succeeded, because closeListener removes the file named here and must
    // not remove one that belongs to another server.
    m_listenerPath = path;
    // The mode is narrowed before listen, so no client can connect while the file still has wider
    // permissions.
    if (chmod(path.c_str(), 0600) != 0 || listen(fd, kListenBacklog) != 0)
        return pipeErrorFromErrno(errno);
    return PipeError::None;
}

PipeError LocalPipe::acceptOwnUser(std::optional<std::chrono::milliseconds> limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
    const int listener = m_listener.load();
    for (;;) {
        if (m_stopped)
            return PipeError::BrokenPipe;
        int timeout = -1;
        if (limit) {
            // Worked out anew in each round, so interruptions and refused strangers do not extend
            // the wait: with a limit of 500 ms, a stranger turned away after 200 leaves 300.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return PipeError::Timeout;
            timeout = static_cast<int>(left.count());
        }
        // A shutdown shuts the listener down, which wakes this wait; one that
        // came before the listener existed is seen by `adopt`.
        pollfd waiting {listener, POLLIN, 0};
        const int ready = poll(&waiting, 1, timeout);
        if (ready < 0 && errno != EINTR)
            return pipeErrorFromErrno(errno);
        if (ready <= 0)
            continue;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
                continue;
            return pipeErrorFromErrno(errno);
        }
        if (!peerIsOwnUser(client)) {
            ::close(client);
            continue;
        }
        return adopt(client, m_connection);
    }
}

void LocalPipe::refuseFurtherClients()
{
    // A listener shut for reading refuses new connections while its socket
    // stays bound, which is what tells a client "busy" from "gone"; clients
    // that slipped into the queue meanwhile are let go at once.
    const int listener = m_listener.load();
    ::shutdown(listener, SHUT_RD);
    // Lets the loop below end once the queue is empty instead of waiting for another client.
    fcntl(listener, F_SETFL, O_NONBLOCK);
    for (int queued; (queued = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
        ::close(queued);
}

PipeError LocalPipe::openClient(const std::string& name, std::chrono::milliseconds busyWait)
{
    closeDescriptors();
    PipeError error = PipeError::None;
    const std::optional<std::string> path = socketPath(name, &error);
    if (!path)
        return error;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + busyWait;
    int fd = -1;
    // The first attempt is made even with a busyWait of zero. Any answer other than Busy ends the
    // loop at once; the poll without descriptors is merely a 10 ms pause between attempts.
    while ((error = connectOnce(*path, fd)) == PipeError::Busy && Clock::now() < deadline) {
        if (m_stopped)
            return PipeError::BrokenPipe;
        poll(nullptr, 0, static_cast<int>(kBusyRetryInterval.count()));
    }
    if (error != PipeError::None)
        return error;
    if (!peerIsOwnUser(fd)) {
        ::close(fd);
        return PipeError::AccessDenied;
    }
    return adopt(fd, m_connection);
}

PipeError LocalPipe::connectOnce(const std::string& path, int& connected)
{
    sockaddr_un address {};
    if (!fillAddress(path, address))
        return PipeError::InvalidName;
    // Not blocking while connecting: a server whose queue is full is busy,
    // not a reason to hang.
    const int fd = newSocket(SOCK_NONBLOCK);
    if (fd < 0)
        return pipeErrorFromErrno(errno);
    int result = 0;
    do
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    // Saved now, since the close and the table lookup below can change errno.
    const int reason = errno;
    if (result == 0 && makeBlocking(fd)) {
        connected = fd;
        return PipeError::None;
    }
    ::close(fd);
    if (result == 0)
        return pipeErrorFromErrno(errno);
    // Refused by a socket that is still bound: its server is being set up or
    // holds its client. Refused by a file that nothing binds: a stale name.
    if (reason == EAGAIN || (reason == ECONNREFUSED && isBoundSocket(path)))
        return PipeError::Busy;
    return pipeErrorFromErrno(reason);
}

PipeError LocalPipe::adopt(int fd, std::atomic<int>& slot)
{
    // Test and store share one lock: a shutdown either came first and is seen here, or comes later
    // and finds the descriptor in its slot.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_stopped) {
        ::close(fd);
        return PipeError::BrokenPipe;
    }
    slot = fd;
    return PipeError::None;
}

PipeError LocalPipe::readExactly(char* buffer, std::size_t size)
{
    const int fd = m_connection.load();
    if (fd < 0)
        return PipeError::InvalidHandle;
    if (m_stopped)
        return PipeError::BrokenPipe;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = recv(fd, buffer + done, size - done, 0);
        // Zero means that the peer has ended the link. Bytes received before that are already in
        // the buffer, but the caller is not told how many.
        if (got == 0)
            return PipeError::BrokenPipe;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return pipeErrorFromErrno(errno);
        }
        done += static_cast<std::size_t>(got);
    }
    return PipeError::None;
}

PipeError LocalPipe::writeAll(const char* data, std::size_t size)
{
    const int fd = m_connection.load();
    if (fd < 0)
        return PipeError::InvalidHandle;
    if (m_stopped)
        return PipeError::BrokenPipe;
    std::size_t done = 0;
    while (done < size) {
        // With MSG_NOSIGNAL a vanished peer gives EPIPE, and so BrokenPipe, instead of a signal. A
        // send may take only part of the data, hence the loop.
        const ssize_t sent = send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return pipeErrorFromErrno(errno);
        }
        done += static_cast<std::size_t>(sent);
    }
    return PipeError::None;
}

// Shuts the sockets down but does not close them: a thread blocked in poll, recv or send still
// uses the descriptor number, which the system could otherwise give to a new file.
void LocalPipe::shutdown()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopped = true;
    const int listener = m_listener.load();
    if (listener >= 0)
        ::shutdown(listener, SHUT_RDWR);
    const int connection = m_connection.load();
    if (connection >= 0)
        ::shutdown(connection, SHUT_RDWR);
}

void LocalPipe::close()
{
    // Must run before the lock is taken, because it locks the same non-recursive mutex. The stop
    // is lifted last, when both slots are empty.
    closeDescriptors();
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopped = false;
}

bool LocalPipe::isOpen() const
{
    return m_connection.load() >= 0;
}

// The kernel records these credentials when the link is made, so an answer does not show that the
// process is still running.
std::optional<PeerIdentity> LocalPipe::peerIdentity() const
{
    const int fd = m_connection.load();
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return PeerIdentity {credentials.pid, credentials.uid};
}

void LocalPipe::closeDescriptors()
{
    closeListener();
    std::lock_guard<std::mutex> lock(m_lock);
    const int connection = m_connection.exchange(-1);
    if (connection >= 0)
        ::close(connection);
}

void LocalPipe::closeListener()
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int listener = m_listener.exchange(-1);
    if (listener < 0)
        return;
    ::close(listener);
    // Empty when bind never succeeded, as after Busy; the file then belongs to someone else and
    // stays.
    if (!m_listenerPath.empty())
        unlink(m_listenerPath.c_str());
    m_listenerPath.clear();
}

} // namespace kelto::win
