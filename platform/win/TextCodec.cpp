/*
 * Converts text between UTF-8 and a file codec through iconv. Decoding and encoding share one
 * convert routine with the two encodings swapped, and turn the offset it reports into their own
 * error text. A conversion gives the whole text or nothing, so partial output is not returned.
 */
#include "platform/win/TextCodec.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace kelto::win {
namespace {

// Converts with iconv, which also checks UTF-8 input when both ends are
// UTF-8. On failure `badOffset` is the offset of the input byte that could not
// be converted.
std::optional<std::string> convert(const std::string& input, const char* from, const char* to,
                                   size_t& badOffset)
{
    iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        badOffset = 0;
        return std::nullopt;
    }
    std::string output;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    bool failed = false;
    // Each call advances the input pointer and lowers inLeft. Empty input skips the loop and gives
    // an empty string.
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, sizeof buffer - outLeft);
        // E2BIG only means the 4096-byte buffer is full, so the loop goes on with the remaining
        // input. Other errors, such as a character cut off at the end, stop it.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            failed = true;
            break;
        }
    }
    ::iconv_close(converter);
    if (failed) {
        // iconv stops at the start of the bad sequence: with 10 bytes of input and 3 left, the
        // offset is 7.
        badOffset = input.size() - inLeft;
        return std::nullopt;
    }
    return output;
}

} // namespace

const char* codecName(TextCodec codec)
{
    return codec == TextCodec::Gbk ? "GBK" : "UTF-8";
}

std::optional<std::string> decodeText(const std::string& bytes, TextCodec codec, std::string* error)
{
    size_t badOffset = 0;
    auto decoded = convert(bytes, codecName(codec), "UTF-8", badOffset);
    if (!decoded && error)
        *error = std::string("not valid ") + codecName(codec) + " text at byte " + std::to_string(badOffset);
    return decoded;
}

std::optional<std::string> encodeText(const std::string& text, TextCodec codec, std::string* error)
{
    size_t badOffset = 0;
    auto encoded = convert(text, "UTF-8", codecName(codec), badOffset);
    if (!encoded && error)
        *error = "the text at byte " + std::to_string(badOffset) + " cannot be written as "
            + codecName(codec);
    return encoded;
}

} // namespace kelto::win
