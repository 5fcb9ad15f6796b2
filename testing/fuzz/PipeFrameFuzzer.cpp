// The CAD pipe's frames as a reader meets them in a stream: a header, the
// payload its length field announces, the gzip text inside; then the next
// frame. Every text that decodes travels again and must come back unchanged.
#include "FuzzCheck.h"

#include "shared/pipe/PipeFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void checkRoundTrip(const PipeFrame& frame, const std::string& text)
{
    std::string encoded;
    std::string error;
    fuzzCheck(PipeFrame::encode(frame.command, frame.flag, text, encoded, error), "a decoded text encodes");
    PipeFrame again;
    fuzzCheck(again.readHeader(encoded.data(), error), "an encoded header reads");
    fuzzCheck(again.command == frame.command && again.flag == frame.flag, "command and flag travel");
    fuzzCheck(again.payloadSize() == encoded.size() - PipeFrame::kHeaderSize, "the length covers the frame");
    std::string decoded;
    fuzzCheck(text.empty() || PipeFrame::decodePayload(encoded.substr(PipeFrame::kHeaderSize), decoded, error),
              "an encoded payload decodes");
    fuzzCheck(decoded == text, "the text comes back unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string stream(reinterpret_cast<const char*>(data), size);
    std::size_t offset = 0;
    while (stream.size() - offset >= PipeFrame::kHeaderSize) {
        PipeFrame frame;
        std::string error;
        if (!frame.readHeader(stream.data() + offset, error)) {
            fuzzCheck(!error.empty(), "a refused header says why");
            return 0;
        }
        offset += PipeFrame::kHeaderSize;
        if (stream.size() - offset < frame.payloadSize())
            return 0;
        const std::string payload = stream.substr(offset, frame.payloadSize());
        offset += payload.size();
        std::string text;
        if (payload.empty() || PipeFrame::decodePayload(payload, text, error))
            checkRoundTrip(frame, text);
        else
            fuzzCheck(!error.empty(), "a refused payload says why");
    }
    return 0;
}
