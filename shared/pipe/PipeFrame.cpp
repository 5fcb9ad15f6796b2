/*
 * Translates between a text and its frame on the pipe: a ten-byte header, then a gzip payload
 * unless the text is empty. A reader calls readHeader, fetches payloadSize() bytes and gives them
 * to decodePayload, while a writer needs only encode. Lengths are checked on both sides, so the
 * int field and the eight digits can hold them.
 */
#include "shared/pipe/PipeFrame.h"

#include "shared/pipe/ZlibGzip.h"

#include <algorithm>

namespace {

constexpr std::size_t kLengthDigits = 8;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string printable(const char* bytes, std::size_t size)
{
    std::string shown;
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned, so that a byte above 0x7F does not become negative and index outside the hex
        // digits. A line feed, for example, is shown as \x0a.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0x0F];
        }
    }
    return shown;
}

} // namespace

std::size_t PipeFrame::payloadSize() const
{
    // readHeader refuses lengths of 1 to 10, so for a header it accepted the subtraction cannot
    // wrap: 0 gives 0 and 42 gives 32.
    return length == 0 ? 0 : static_cast<std::size_t>(length) - kHeaderSize;
}

bool PipeFrame::readHeader(const char* header, std::string& error)
{
    const char* digits = header + 2;
    int value = 0;
    // Eight digits give at most 99999999, which fits an int, so the sum needs no overflow check.
    for (std::size_t i = 0; i < kLengthDigits; ++i) {
        if (!isDigit(digits[i])) {
            error = "the length field \"" + printable(digits, kLengthDigits) + "\" is not eight decimal digits";
            return false;
        }
        value = value * 10 + (digits[i] - '0');
    }
    if (value != 0 && static_cast<std::size_t>(value) <= kHeaderSize) {
        error = "the length " + std::to_string(value) + " leaves no room for a payload";
        return false;
    }
    // The fields are set only after both checks, so a refused header leaves the object as it was.
    // The casts keep a byte such as 200 from turning negative.
    command = static_cast<unsigned char>(header[0]);
    flag = static_cast<unsigned char>(header[1]);
    length = value;
    return true;
}

std::string PipeFrame::buildHeader(int command, int flag, int length)
{
    std::string digits = std::to_string(length);
    std::string header;
    header.reserve(kHeaderSize);
    header += static_cast<char>(command & 0xFF);
    header += static_cast<char>(flag & 0xFF);
    // A length of 42 has two digits and gets six zeros in front: 00000042.
    header.append(kLengthDigits - std::min(digits.size(), kLengthDigits), '0');
    header += digits;
    return header;
}

bool PipeFrame::encode(int command, int flag, const std::string& text, std::string& frame, std::string& error)
{
    if (text.empty()) {
        frame = buildHeader(command, flag, 0);
        return true;
    }
    // The same limit applies in decodePayload, so a text accepted here is not too long for the
    // reader.
    if (text.size() > kMaxTextSize) {
        error = "a text of " + std::to_string(text.size()) + " bytes passes the limit of "
            + std::to_string(kMaxTextSize) + " bytes";
        return false;
    }
    std::string payload;
    if (zlibGzipCompress(text.data(), text.size(), payload, kMaxPayloadSize, &error) != 0)
        return false;
    // The compressor was held to kMaxPayloadSize, so this sum is at most 99999999. `frame` is
    // assigned only now and is unchanged when encoding fails.
    frame = buildHeader(command, flag, static_cast<int>(kHeaderSize + payload.size()));
    frame += payload;
    return true;
}

bool PipeFrame::decodePayload(const std::string& payload, std::string& text, std::string& error)
{
    if (zlibGzipDecompress(payload.data(), payload.size(), text, kMaxTextSize, &error) != 0)
        return false;
    // A peer may send a terminator along with its text; it and whatever follows it are dropped.
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return true;
}
