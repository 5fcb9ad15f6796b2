#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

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
    Busy = 231,          // a live server already holds the name
};

// One end of a local pipe "\\.\pipe\NAME": a Unix stream socket NAME in the
// user's own folder ($XDG_RUNTIME_DIR/KeltoPlatform/, else
// /tmp/KeltoPlatform-<uid>/; folder 0700, socket 0600). A server takes one
// client and turns away peers of other users; a client refuses a server of
// another user. A name too long for a socket address maps to a fixed-length
// digest of itself. Writes never raise SIGPIPE.
//
// Reads and writes block. `shutdown` may be called from any thread: it ends a
// pending wait for a client, read or write, which then fails with BrokenPipe.
class LocalPipe {
public:
    static constexpr std::size_t kMaxNameLength = 259;

    LocalPipe() = default;
    ~LocalPipe();
    LocalPipe(const LocalPipe&) = delete;
    LocalPipe& operator=(const LocalPipe&) = delete;

    // Creates the pipe and waits until a client of this user has opened it;
    // a client that came before the wait counts. Without a limit the wait has
    // no end but `shutdown`.
    PipeError createServer(const std::string& name,
                           std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // Opens an existing pipe; NotFound at once when there is none.
    PipeError openClient(const std::string& name);

    PipeError readExactly(char* buffer, std::size_t size);
    PipeError writeAll(const char* data, std::size_t size);
    void shutdown();
    void close();
    bool isOpen() const;

    // The socket file that stands for `name`, or nothing (with the reason)
    // when the name is not a valid pipe name.
    static std::optional<std::string> socketPath(const std::string& name, PipeError* error = nullptr);

private:
    PipeError listenOn(const std::string& path);
    PipeError acceptOwnUser(std::optional<std::chrono::milliseconds> limit);
    void closeListener();

    std::atomic<int> m_listener{-1};
    std::atomic<int> m_connection{-1};
    std::string m_listenerPath;
};

} // namespace kelto::win
