#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kelto::drawkit {

// A running DWG reader (DwgReaderProgram) kept for the program's session:
// drawings go to it one at a time by path on its standard input, and its
// framed answers come back on its standard output, its messages on its
// standard error. Its descriptors are closed on exec, so no other program
// inherits them. It ends when its input ends, when the program ends (even
// when killed: Linux ends it with the thread that started it, so a reader
// started by a thread that has ended is gone too), and when the object is
// destroyed.
class DwgReaderProcess {
public:
    struct Limits {
        std::size_t output = 0;  // bytes of one answer
        std::size_t error = 0;   // bytes of messages while one drawing is read
        std::chrono::milliseconds time{0};  // for one drawing, from its request to its answer
    };

    // Starts `argv` (argv[0] looked up on the PATH) or says why not.
    static std::unique_ptr<DwgReaderProcess> start(const std::vector<std::string>& argv, std::string* error);
    ~DwgReaderProcess();
    DwgReaderProcess(const DwgReaderProcess&) = delete;
    DwgReaderProcess& operator=(const DwgReaderProcess&) = delete;

    pid_t id() const { return m_id; }
    // Whether it still runs, as a child of this process, with nothing unasked
    // on its output: a reader that is not idle cannot take a drawing. A copy
    // of this process made by fork() finds its parent's reader not idle, and
    // destroying it there leaves the parent's reader running.
    bool idle() const;

    // The reader's answer for the drawing at `path` by `deadline` (past the
    // time limit), or nothing with `error` saying why; after a failure the
    // reader must not be used again.
    std::optional<std::string> read(const std::string& path, const Limits& limits,
                                    std::chrono::steady_clock::time_point deadline, std::string* error);

private:
    DwgReaderProcess(pid_t id, int input, int output, int messages);
    std::string endMessage();
    void keepMessages(const char* bytes, ssize_t size);

    pid_t m_id;
    pid_t m_parent;  // the process that started it
    bool m_collected = false;  // its end was collected: its id may be another process's now
    int m_input;     // its standard input: a socket, so that a dead reader is an error, not a signal
    int m_output;    // its standard output
    int m_messages;  // its standard error
    std::string m_lastMessages;  // the end of what it wrote on standard error while reading
};

} // namespace kelto::drawkit
