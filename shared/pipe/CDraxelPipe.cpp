/*
 * Moves whole frames over one local pipe: PipeFrame turns texts into frames and back, and m_pipe
 * carries the bytes. The name must be set before either end is opened. Results pass through
 * failed(), which turns a pipe error into its number as text. A received frame that breaks the
 * format also shuts the pipe down, because the start of the next frame can no longer be found.
 */
#include "shared/pipe/CDraxelPipe.h"

#include "shared/pipe/PipeFrame.h"

#include <algorithm>

using kelto::win::PipeError;

void CDraxelPipe::setPipeName(const std::string& name)
{
    m_name = name;
}

bool CDraxelPipe::createServer(std::string* error, std::optional<std::chrono::milliseconds> limit)
{
    // A caller that passes `error` gets it emptied on success, because the local reason is copied
    // either way. The other methods leave their error text alone when they succeed.
    std::string reason;
    const bool created = !failed(m_pipe.createServer(m_name, limit), reason);
    if (error)
        *error = reason;
    return created;
}

bool CDraxelPipe::openClient(std::string& error)
{
    return !failed(m_pipe.openClient(m_name), error);
}

bool CDraxelPipe::writeMessage(int command, int flag, const std::string& text, std::string& error)
{
    std::string frame;
    std::string reason;
    // Nothing has been sent when encoding fails, so the link stays in step and is not shut down,
    // unlike after a bad incoming frame.
    if (!PipeFrame::encode(command, flag, text, frame, reason)) {
        error = invalidDataText(reason);
        return false;
    }
    return writeBytes(frame, error);
}

bool CDraxelPipe::writeBytes(const std::string& bytes, std::string& error)
{
    return !failed(m_pipe.writeAll(bytes.data(), bytes.size()), error);
}

// Reads the ten header bytes first, because only their length field tells how many payload bytes
// follow. A failed read just returns the pipe's error; a malformed header or payload goes through
// brokenFrame.
bool CDraxelPipe::readMessage(int& command, int& flag, int& length, std::string& text, std::string& error)
{
    char header[PipeFrame::kHeaderSize];
    if (failed(m_pipe.readExactly(header, sizeof header), error))
        return false;
    PipeFrame frame;
    std::string reason;
    if (!frame.readHeader(header, reason))
        return brokenFrame(reason, error);
    command = frame.command;
    flag = frame.flag;
    length = frame.length;
    std::string payload;
    if (!readPayload(frame.payloadSize(), payload, error))
        return false;
    std::string decoded;
    // A length of 0 stands for an empty text and brings no payload. Decoding zero bytes would fail
    // as a stream cut short.
    if (!payload.empty() && !PipeFrame::decodePayload(payload, decoded, reason))
        return brokenFrame(reason, error);
    text = std::move(decoded);
    return true;
}

bool CDraxelPipe::readPayload(std::size_t size, std::string& payload, std::string& error)
{
    // The length field is the peer's word only: memory grows with the bytes
    // that have arrived, each chunk as large as all before it, so a header
    // that promises much and delivers nothing costs one first chunk.
    while (payload.size() < size) {
        const std::size_t arrived = payload.size();
        // For 200 KiB the chunks are 64, 64 and 72 KiB: the first is the fixed minimum, the second
        // equals what has arrived, and the third is what remains.
        const std::size_t chunk = std::min(size - arrived, std::max(kFirstPayloadChunk, arrived));
        payload.resize(arrived + chunk);
        if (failed(m_pipe.readExactly(payload.data() + arrived, chunk), error))
            return false;
    }
    return true;
}

bool CDraxelPipe::transact(int command, int flag, const std::string& text, int& answerCommand,
                           int& answerFlag, int& answerLength, std::string& answerText, std::string& error)
{
    // The && skips the read when the write failed, as no answer would come. The answer's command
    // is handed back without being compared with the request's.
    return writeMessage(command, flag, text, error)
        && readMessage(answerCommand, answerFlag, answerLength, answerText, error);
}

void CDraxelPipe::shutdownPipe()
{
    m_pipe.shutdown();
}

void CDraxelPipe::closePipe()
{
    m_pipe.close();
}

std::string CDraxelPipe::errorCodeText(unsigned code)
{
    return std::to_string(code);
}

std::string CDraxelPipe::buildHeader(int command, int flag, int length)
{
    return PipeFrame::buildHeader(command, flag, length);
}

// True means failure, hence the negated calls above. `error` is written only in that case.
bool CDraxelPipe::failed(PipeError code, std::string& error)
{
    if (code == PipeError::None)
        return false;
    error = errorCodeText(static_cast<unsigned>(code));
    return true;
}

// Returns false in every case, so that a reader can end with it directly.
bool CDraxelPipe::brokenFrame(const std::string& reason, std::string& error)
{
    m_pipe.shutdown();
    error = invalidDataText(reason);
    return false;
}

std::string CDraxelPipe::invalidDataText(const std::string& reason)
{
    return errorCodeText(kInvalidDataError) + " (" + reason + ")";
}
