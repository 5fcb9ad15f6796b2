#pragma once
#include <cstddef>
#include <string>

// One message on the CAD pipe, the same for the client and both plug-ins:
//   byte 0     command (low eight bits of a PipeCmdEnum value)
//   byte 1     flag (low eight bits; written, never acted on by a reader)
//   bytes 2-9  the whole frame's length, 10 + payload bytes, as eight ASCII
//              decimal digits padded with "0"; "00000000" for an empty text
//   payload    one gzip stream of the text's bytes (UTF-8 here), no terminator
// A reader takes nothing for granted: a length field that is not eight
// digits, a length of 1 to 10, or a payload that is not one whole gzip stream
// is an error, never an empty or shortened text.
class PipeFrame {
public:
    static constexpr std::size_t kHeaderSize = 10;
    static constexpr std::size_t kMaxFrameLength = 99999999;
    static constexpr std::size_t kMaxPayloadSize = kMaxFrameLength - kHeaderSize;
    static constexpr std::size_t kMaxTextSize = std::size_t(1) << 30;

    int command = 0;
    int flag = 0;
    int length = 0; // the length field: 0, or 10 + the payload's size

    std::size_t payloadSize() const;
    // Takes the fields from the kHeaderSize bytes at `header`; false with the
    // reason when the length field is not a frame length.
    bool readHeader(const char* header, std::string& error);

    // The ten header bytes; `length` is 0 or from 11 to kMaxFrameLength.
    static std::string buildHeader(int command, int flag, int length);
    // The whole frame that carries `text`; false with the reason when the
    // text cannot travel in one frame.
    static bool encode(int command, int flag, const std::string& text, std::string& frame, std::string& error);
    // The text that a payload carries, up to its first zero byte.
    static bool decodePayload(const std::string& payload, std::string& text, std::string& error);
};
