#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace kelto::win {

// The error numbers that callers of a pipe test for, with the values the
// Windows pipe API gives them; system errors map onto them.
enum class PipeError : unsigned {
    None = 0,
    NotFound = 2,        // no pipe of that name (or a stale one whose server is gone)
    AccessDenied = 5,    // the peer belongs to another user
    InvalidHandle = 6,   // the endpoint is not open
    Failure = 31,        // any other system failure
    BrokenPipe = 109,    // the peer closed its end, or the link was shut down
    Timeout = 121,       // no client came within the wait limit
    InvalidName = 123,   // not "\\.\pipe\NAME", a name part "/" or "..", or over 259 characters
    Busy = 231,          // a live server holds the name (and, for a client, has its client)
};

// Who is at the other end of a connected pipe.
struct PeerIdentity {
    pid_t processId = 0;
    uid_t userId = 0;
};

// One end of a local pipe "\\.\pipe\NAME": a Unix stream socket in the
// user's own folder ($XDG_RUNTIME_DIR/KeltoPlatform/, else
// /tmp/KeltoPlatform-<uid>/; folder 0700, socket 0600). Names compare without
// regard to case, prefix and name alike, as Windows compares pipe names: the
// socket carries the name in lower case. A server takes one client and turns
// away peers of other users; a client refuses a server of another user. While
// a server is being set up or holds its client, the pipe is busy: clients
// wait for it as a named pipe's clients do. A name too long for a socket
// address maps to a fixed-length digest of itself. Writes never raise SIGPIPE.
//
// Reads and writes block. `shutdown` may be called from any thread at any
// time, even before the server has its socket: from then until `close`, a
// pending or later wait for a client or for a busy pipe, read or write fails
// with BrokenPipe, and the peer sees the link end.
class LocalPipe {
public:
    static constexpr std::size_t kMaxNameLength = 259;
    // How long a client waits by default for a busy pipe to come free.
    static constexpr std::chrono::milliseconds kDefaultBusyWait{1000};

    LocalPipe() = default;
    ~LocalPipe();
    LocalPipe(const LocalPipe&) = delete;
    LocalPipe& operator=(const LocalPipe&) = delete;

    // Creates the pipe and waits until a client of this user has opened it;
    // a client that came before the wait counts. Without a limit the wait has
    // no end but `shutdown`. The name stays taken, and busy for clients,
    // until `close`.
    PipeError createServer(const std::string& name,
                           std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // Opens an existing pipe: NotFound at once when there is none; while it
    // is busy, tries again until `busyWait` has passed, then Busy.
    PipeError openClient(const std::string& name, std::chrono::milliseconds busyWait = kDefaultBusyWait);

    PipeError readExactly(char* buffer, std::size_t size);
    PipeError writeAll(const char* data, std::size_t size);
    void shutdown();
    // Closes both ends of the endpoint, frees the name and lifts a shutdown.
    void close();
    bool isOpen() const;
    // The process and user at the other end: for a client, the process that
    // created the server; for a server, its client. Nothing while not connected.
    std::optional<PeerIdentity> peerIdentity() const;

    // The socket file that stands for `name`, or nothing (with the reason)
    // when the name is not a valid pipe name.
    static std::optional<std::string> socketPath(const std::string& name, PipeError* error = nullptr);

private:
    PipeError listenOn(const std::string& path);
    PipeError acceptOwnUser(std::optional<std::chrono::milliseconds> limit);
    // Refuses every client after the one taken, so that the pipe is busy.
    void refuseFurtherClients();
    // Connects to a pipe that is not busy: the socket, or nothing and why.
    PipeError connectOnce(const std::string& path, int& connected);
    // Makes `fd` the endpoint's listener or connection unless a shutdown came
    // first, in which case `fd` is closed and the answer is BrokenPipe.
    PipeError adopt(int fd, std::atomic<int>& slot);
    void closeListener();
    void closeDescriptors();

    // Orders `shutdown` against the opening and closing of the descriptors,
    // so that it never touches a descriptor another thread has just closed.
    std::mutex m_lock;
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_listener{-1};
    std::atomic<int> m_connection{-1};
    std::string m_listenerPath;
};

} // namespace kelto::win
