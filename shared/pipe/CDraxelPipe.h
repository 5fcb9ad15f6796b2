#pragma once
#include "platform/win/LocalPipe.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

// One end of one CAD pipe, as the client and both plug-ins use it: name it,
// open it as server or client, move frames (PipeFrame), close it.
// Error texts are decimal error numbers: "2" when a client finds no pipe of
// the name, "109" when the peer has closed its end. A frame that breaks the
// format gives "13 (reason)" and ends the link, since nothing after it can be
// trusted; the peer's next read then fails.
//
// One thread at a time reads and one writes; `shutdownPipe` may be called from
// any thread and makes a pending read fail.
class CDraxelPipe {
public:
    static constexpr unsigned kInvalidDataError = 13;

    void setPipeName(const std::string& name);
    const std::string& pipeName() const { return m_name; }

    // Creates the pipe and waits until a client of this user has opened it
    // (without a limit, until then or `shutdownPipe`).
    bool createServer(std::string* error = nullptr,
                      std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // Opens the pipe that a server holds; "2" at once when there is none,
    // "231" when it stays busy (its server has its client) for the client's
    // busy wait (kelto::win::LocalPipe::kDefaultBusyWait).
    bool openClient(std::string& error);
    bool writeMessage(int command, int flag, const std::string& text, std::string& error);
    // Writes bytes as they are: a whole frame, or for a peer that plays a
    // faulty plug-in, whatever it must send.
    bool writeBytes(const std::string& bytes, std::string& error);
    // Reads one whole frame. When the payload cannot be read or decoded,
    // command, flag and length are already set and the text is left as it was.
    bool readMessage(int& command, int& flag, int& length, std::string& text, std::string& error);
    // writeMessage, then (when it worked) readMessage of the answer.
    bool transact(int command, int flag, const std::string& text, int& answerCommand, int& answerFlag,
                  int& answerLength, std::string& answerText, std::string& error);
    void shutdownPipe();
    void closePipe();
    bool isOpen() const { return m_pipe.isOpen(); }
    // Who holds the other end of the open pipe (kelto::win::LocalPipe::peerIdentity).
    std::optional<kelto::win::PeerIdentity> peerIdentity() const { return m_pipe.peerIdentity(); }

    static std::string errorCodeText(unsigned code);
    static std::string buildHeader(int command, int flag, int length);

private:
    // The first piece of a payload that is read before more memory is taken.
    static constexpr std::size_t kFirstPayloadChunk = 64 * 1024;

    // Reads `size` payload bytes into `payload`.
    bool readPayload(std::size_t size, std::string& payload, std::string& error);
    static bool failed(kelto::win::PipeError code, std::string& error);
    static std::string invalidDataText(const std::string& reason);
    bool brokenFrame(const std::string& reason, std::string& error);

    std::string m_name;
    kelto::win::LocalPipe m_pipe;
};
