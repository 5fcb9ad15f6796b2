/*
 * Starts the reader as a child with three channels and exchanges one request for one framed answer
 * at a time. `start` returns an object only once the exec has succeeded; `read` then sends the
 * path and polls output and messages together until the frame is complete, a limit is passed or
 * the reader ends. The object owns the descriptors and the child, and the destructor releases
 * both. A failed `read` can leave part of an answer in the pipe, so the caller must drop the
 * object after it.
 */
#include "platform/drawkit/dwg/DwgReaderProcess.h"

#include "platform/drawkit/dwg/DwgAnswerFrame.h"

#include "platform/win/Failure.h"
#include "platform/win/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelto::drawkit {

using kelto::win::fail;

namespace {

using Clock = std::chrono::steady_clock;

// How much of the reader's messages an error quotes.
constexpr std::size_t kQuotedBytes = 600;
// How long an ended reader is given to say how it ended.
constexpr std::chrono::milliseconds kEndGrace(1000);
constexpr std::size_t kChunkBytes = 1 << 16;

// `name` as a path: itself when it has a "/", else its first executable on the PATH.
std::string onPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // An empty entry stands for the current folder. "/bin:" gives "/bin" and then ".", because the
    // loop still runs when `start` equals the size; an unset PATH gives just ".".
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

void closeAll(std::initializer_list<int> descriptors)
{
    // Descriptors start as -1, so a list that was only partly opened can be passed whole.
    for (const int descriptor : descriptors) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

std::string hexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2 + 1);
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes: 0xC3 gives "c3".
    for (const unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
    }
    return hex;
}

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A negative timeout would make poll wait without end, so a passed deadline becomes 0. Waits
    // are cut to one hour, which also keeps the value within an int.
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

// The end of `text` no longer than the quote.
void keepTail(std::string& text)
{
    if (text.size() > kQuotedBytes)
        text.erase(0, text.size() - kQuotedBytes);
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? std::string("no message") : text;
}

} // namespace

DwgReaderProcess::DwgReaderProcess(pid_t id, int input, int output, int messages)
    : m_id(id), m_parent(::getpid()), m_input(input), m_output(output), m_messages(messages)
{
}

std::unique_ptr<DwgReaderProcess> DwgReaderProcess::start(const std::vector<std::string>& argv, std::string* error)
{
    const std::string program = argv.empty() ? std::string() : onPath(argv.front());
    if (program.empty()) {
        fail(error, "no program " + (argv.empty() ? std::string() : argv.front()) + " on the PATH");
        return nullptr;
    }
    // `started` reports the exec: its write end closes when the exec succeeds, and carries an
    // errno when a step before it or the exec itself fails.
    int input[2] = {-1, -1}, output[2] = {-1, -1}, messages[2] = {-1, -1}, started[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
        ::pipe2(messages, O_CLOEXEC) != 0 || ::pipe2(started, O_CLOEXEC) != 0) {
        // The reason is read before closeAll, since close may change errno.
        fail(error, std::strerror(errno));
        closeAll({input[0], input[1], output[0], output[1], messages[0], messages[1], started[0], started[1]});
        return nullptr;
    }
    // Built before the fork because allocating memory in the child is not safe there. The pointers
    // refer to the strings of `argv`.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // Blocked and ignored signals outlive an exec, so the child empties its mask and gives SIGPIPE
    // its default action.
    sigset_t none;
    sigemptyset(&none);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    // Taken before the fork: a parent that dies before the child has asked for its death signal
    // would go unnoticed, so the child compares its parent's id afterwards.
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec from here on.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent &&
            ::sigaction(SIGPIPE, &byDefault, nullptr) == 0 && ::pthread_sigmask(SIG_SETMASK, &none, nullptr) == 0 &&
            ::dup2(input[1], STDIN_FILENO) >= 0 && ::dup2(output[1], STDOUT_FILENO) >= 0 &&
            ::dup2(messages[1], STDERR_FILENO) >= 0 && ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
            ::execv(program.c_str(), arguments.data());
        const int reason = errno;
        [[maybe_unused]] const ssize_t told = ::write(started[1], &reason, sizeof reason);
        ::_exit(127);
    }
    const int forkReason = errno;
    // The parent must give up its copies of the child's ends, or the read below would never see
    // `started` close and a dead reader's output would never end.
    closeAll({input[1], output[1], messages[1], started[1]});
    int reason = 0;
    ssize_t got = -1;
    // Blocks until the exec closes the pipe (0 bytes) or the child sends its errno.
    if (child > 0) {
        do {
            got = ::read(started[0], &reason, sizeof reason);
        } while (got < 0 && errno == EINTR);
    }
    ::close(started[0]);
    if (child < 0 || got != 0) {
        fail(error, std::strerror(child < 0 ? forkReason : reason));
        closeAll({input[0], output[0], messages[0]});
        if (child > 0)
            kelto::win::waitForProcess(child, kEndGrace);
        return nullptr;
    }
    ::fcntl(output[0], F_SETFL, O_NONBLOCK);
    ::fcntl(messages[0], F_SETFL, O_NONBLOCK);
    return std::unique_ptr<DwgReaderProcess>(new DwgReaderProcess(child, input[0], output[0], messages[0]));
}

DwgReaderProcess::~DwgReaderProcess()
{
    // Closing comes first so that the reader sees the end of its input before it is terminated.
    closeAll({m_input, m_output, m_messages});
    if (::getpid() == m_parent && !m_collected)
        kelto::win::terminateProcess(m_id, kEndGrace);
}

bool DwgReaderProcess::idle() const
{
    // A zero timeout only looks. A closed output also makes poll return 1, so it counts as not
    // idle, just as unread bytes do.
    pollfd watch{m_output, POLLIN, 0};
    return ::getpid() == m_parent && ::poll(&watch, 1, 0) == 0 && kelto::win::isProcessAlive(m_id);
}

std::optional<std::string> DwgReaderProcess::read(const std::string& path, const Limits& limits,
                                                  Clock::time_point deadline, std::string* error)
{
    m_lastMessages.clear();
    // In hex a path stays on one line whatever bytes it holds: "a" followed by a line break is
    // sent as "610a".
    const std::string request = hexOf(path) + "\n";
    // The send does not wait: a full socket gives EAGAIN at once instead of holding the caller
    // past the deadline. A request sent only in part is a failure too.
    if (::send(m_input, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
        static_cast<ssize_t>(request.size())) {
        fail(error, errno == EAGAIN ? std::string("the DWG reader takes no drawings") : endMessage());
        return std::nullopt;
    }
    DwgAnswerFrame answer(limits.output);
    std::size_t messageBytes = 0;
    // Both streams are watched because a reader stuck on a full message pipe could not finish its
    // answer.
    pollfd watch[2] = {{m_output, POLLIN, 0}, {m_messages, POLLIN, 0}};
    std::string chunk(kChunkBytes, '\0');
    while (!answer.complete()) {
        const int ready = ::poll(watch, 2, millisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR) {
            fail(error, "cannot wait for the DWG reader: " + std::string(std::strerror(errno)));
            return std::nullopt;
        }
        // A return of 0 alone is no timeout: the wait may have been cut to an hour, or rounded
        // down to 0 with part of a millisecond left.
        if (ready == 0 && Clock::now() >= deadline) {
            fail(error, "the DWG reader did not finish within " + std::to_string(limits.time.count()) + " ms");
            return std::nullopt;
        }
        if (watch[1].revents != 0) {
            const ssize_t got = ::read(m_messages, chunk.data(), chunk.size());
            // poll skips a negative descriptor; the closed stream would otherwise wake every wait
            // at once.
            if (got == 0)
                watch[1].fd = -1;  // its error stream is closed; its output says why
            // Counted apart from `m_lastMessages`, which keeps just the last 600 bytes and so
            // cannot show the total.
            messageBytes += got > 0 ? static_cast<std::size_t>(got) : 0;
            keepMessages(chunk.data(), got);
            if (messageBytes > limits.error) {
                fail(error, "the DWG reader's error output is larger than " + std::to_string(limits.error) + " bytes");
                return std::nullopt;
            }
        }
        if (watch[0].revents == 0)
            continue;
        const ssize_t got = ::read(m_output, chunk.data(), chunk.size());
        // The output ended before the frame was complete. A negative result, such as EAGAIN, is
        // neither an end nor data and leads back to poll.
        if (got == 0) {
            fail(error, endMessage());
            return std::nullopt;
        }
        if (got > 0 && !answer.take(chunk.data(), static_cast<std::size_t>(got))) {
            fail(error, answer.problem());
            return std::nullopt;
        }
    }
    // A complete frame can also carry a refusal; its body is then the reader's reason, and the
    // reader itself stays usable for `idle` to judge.
    if (!answer.isDrawing()) {
        keepTail(answer.body());
        fail(error, "the DWG reader could not read it: " + trimmed(answer.body()));
        return std::nullopt;
    }
    return std::move(answer.body());
}

void DwgReaderProcess::keepMessages(const char* bytes, ssize_t size)
{
    if (size <= 0)
        return;
    m_lastMessages.append(bytes, static_cast<std::size_t>(size));
    keepTail(m_lastMessages);
}

// Why the reader closed its output: how it ended and its last messages.
std::string DwgReaderProcess::endMessage()
{
    // Waiting comes before draining, so that an ended reader's last messages are already in the
    // pipe. If it has not ended within the grace time, `m_collected` stays false and the
    // destructor terminates it.
    const kelto::win::ProcessEnd end = kelto::win::waitForProcess(m_id, kEndGrace);
    m_collected = end.ended;
    std::string chunk(kChunkBytes, '\0');
    // The pipe does not block, so this stops at an empty pipe even while the reader still runs.
    for (ssize_t got; (got = ::read(m_messages, chunk.data(), chunk.size())) > 0;)
        keepMessages(chunk.data(), got);
    const std::string how = !end.ended       ? "closed its output"
                            : end.signal != 0 ? "was ended by signal " + std::to_string(end.signal)
                                              : "failed with exit code " + std::to_string(end.exitCode);
    return "the DWG reader " + how + ": " + trimmed(m_lastMessages);
}

} // namespace kelto::drawkit
