#pragma once
#include <optional>
#include <string>
#include <vector>

// The script of pipepeer, the program that plays either end of the CAD pipe:
// a CAD plug-in facing the client (the plug-in role, the default), or the
// client facing a plug-in (the client role). One step per line; blank lines
// and lines that start with "#" are skipped. Words are separated by spaces.
//
// Steps of both roles:
//   send CODE [TEXT]            writes one frame with flag 0
//   expect CODE [TEXT]          reads one frame; fails unless its code is CODE
//                               and, when TEXT is given, its text is TEXT
//   raw HEX                     writes bytes as they are (pairs of hex digits,
//                               spaces allowed), for frames no peer should send
//   wait-closed                 reads frames until the other end ends the link
//   wait-file PATH              waits until the file PATH (relative to the
//                               script's folder) exists, at most 120 s: a
//                               test that changes the world between two
//                               commands (restarts a server) creates it when done
//   close                       closes both pipes
//
// Steps of the plug-in role:
//   retries COUNT INTERVAL_MS   how `register` opens each pipe (default 30 300:
//                               30 tries, 300 ms apart, like the plug-ins)
//   connect                     opens "\\.\pipe\pipeplant_<client pid>" only
//   register CAD [PID]          opens "\\.\pipe\pipeplant_<client pid>", sends
//                               code 8 "CAD;PID" and opens "\\.\pipe\pipecad_PID"
//                               (PID: the peer's own process id when left out;
//                               any other id, such as one of a process the test
//                               can end, is taken as given); a cad pipe that
//                               does not open is reported and the script goes on;
//                               on a link already open it only sends and opens the
//                               cad pipe, as a plug-in that registers again
//   answer CODE [TEXT]          the text that `serve` answers request CODE with
//                               (empty when not given); a later line replaces it
//   serve                       reads frames until code 1 arrives, answering each
//                               request 104 to 112 with one frame of its code,
//                               flag 0 and its answer text, as a plug-in does
//
// Steps of the client role:
//   pause MS                    waits before the next step, as a client that is
//                               slow to start
//   listen                      creates "\\.\pipe\pipeplant_<plant pid>" (the
//                               peer's own id unless given on the command line)
//                               and waits for a plug-in to open it
//   accept-register [CAD]       reads code 8 "CAD;PID" (fails on another code or,
//                               when CAD is given, another CAD name), creates
//                               "\\.\pipe\pipecad_PID" and waits for the
//                               plug-in to open it; one that does not open is
//                               reported and the script goes on
//   await CODE [TEXT]           as `expect`, but code-10 frames (one-way CAD
//                               messages) are recorded and skipped first
//   request CODE [TEXT]         writes a request as the client does (flag 1 for
//                               104, 105, 107 and 112, else 0) and reads frames
//                               until one of code CODE, the answer
//
// TEXT is the rest of the line after one space. "@PATH" takes the text from
// that file (relative to the script's folder), byte for byte. Otherwise the
// escapes \\ \n \r \t and \xHH stand for a backslash, the control characters
// and any byte (write a leading "@" as \x40).
//
// Every frame that the peer reads is recorded as one line:
//   CODE FLAG LENGTH TEXT       TEXT escaped as above, so a line stays one line.
struct PipePeerStep {
    enum class Kind {
        Retries, Connect, Register, Send, Answer, Serve, Expect, Raw, WaitClosed, WaitFile, Close,
        Pause, Listen, AcceptRegister, Await, Request
    };

    Kind kind = Kind::Close;
    int line = 0;
    std::string keyword;
    int code = 0;
    bool hasText = false;
    std::string text;   // Send, Answer, Expect: the text; Raw: the bytes; WaitFile: the path
    std::string cadName; // Register, AcceptRegister (empty: any)
    std::string cadPid; // empty: the peer's own
    int tries = 0;
    int intervalMs = 0;  // Retries, Pause
};

class PipePeerScript {
public:
    // Reads a script; nothing, with the line and the reason in `error`, when
    // a line is not a step.
    static std::optional<PipePeerScript> parse(const std::string& content, const std::string& folder,
                                               std::string& error);
    static std::optional<PipePeerScript> load(const std::string& path, std::string& error);

    const std::vector<PipePeerStep>& steps() const { return m_steps; }

    static std::string escape(const std::string& text);
    // Nothing when an escape is malformed.
    static std::optional<std::string> unescape(const std::string& text);

private:
    std::vector<PipePeerStep> m_steps;
};
