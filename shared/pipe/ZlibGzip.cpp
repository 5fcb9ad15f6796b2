/*
 * Packs and unpacks a whole gzip stream held in memory, using zlib. Both directions hand over all
 * input at once, then loop: growOutput adds room when the buffer is full, and zlib runs again
 * until the stream ends, fails or passes the caller's limit. Afterwards the output is cut to the
 * bytes produced, or emptied on failure. zlib's state is released on each path that leaves the
 * loop.
 */
#include "shared/pipe/ZlibGzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kGzipWindowBits = 15 + 16; // 32 KiB window with the gzip wrapper
constexpr int kMemoryLevel = 8;
constexpr std::size_t kFirstOutputSize = 64 * 1024;

// Callers write `return setError(...), -1`: the comma operator drops this false and returns -1.
bool setError(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Gives the stream more room at the end of `output`, up to `cap` bytes in
// all; false when the output already holds `cap` bytes. Grows by doubling, so
// a big text costs few copies and a small one no big buffer.
bool growOutput(z_stream& stream, std::string& output, std::size_t cap)
{
    // The buffer is larger than its content while zlib is filling it, so the bytes in use are its
    // size less the room left.
    const std::size_t used = output.size() - stream.avail_out;
    if (used >= cap)
        return false;
    // With a large cap the sizes run 64, 128, 256 KiB and so on. The last bound keeps the added
    // room within zlib's 32-bit avail_out.
    const std::size_t size = std::min({cap, std::max(kFirstOutputSize, used * 2),
                                       used + static_cast<std::size_t>(UINT_MAX)});
    output.resize(size);
    // Resizing may move the buffer, so zlib's write pointer has to be set again after each growth.
    stream.next_out = reinterpret_cast<Bytef*>(&output[used]);
    stream.avail_out = static_cast<uInt>(size - used);
    return true;
}

void startInput(z_stream& stream, const char* input, std::size_t size)
{
    // zlib declares its input pointer non-const by default but only reads from it, hence the
    // const_cast. Both callers have checked that the size fits avail_in.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
    stream.avail_in = static_cast<uInt>(size);
}

std::string zlibReason(const z_stream& stream, int result)
{
    // zlib leaves msg null for some errors; the bare result number stands in then.
    return stream.msg ? stream.msg : "zlib result " + std::to_string(result);
}

} // namespace

// Returns 0 on success. When the output limit is hit with input left, it returns the number of
// input bytes not yet consumed; other failures give -1.
long long zlibGzipCompress(const char* input, std::size_t size, std::string& output,
                           std::size_t outputLimit, std::string* error)
{
    output.clear();
    if (!input || size == 0)
        return setError(error, "nothing to compress"), -1;
    if (size > UINT_MAX)
        return setError(error, "text too large to compress in one piece"), -1;
    z_stream stream {};
    // The deflateInit2 macro hands zlib the version of the headers we built with.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return setError(error, "cannot start compressing"), -1;
    startInput(stream, input, size);
    long long result = 0;
    for (;;) {
        // avail_out starts at 0, so the first pass allocates the buffer. Later passes come here
        // only when deflate has filled it.
        if (stream.avail_out == 0 && !growOutput(stream, output, outputLimit)) {
            setError(error, "the compressed text passes the limit of " + std::to_string(outputLimit) + " bytes");
            result = stream.avail_in > 0 ? static_cast<long long>(stream.avail_in) : -1;
            break;
        }
        const int status = deflate(&stream, Z_FINISH);
        if (status == Z_STREAM_END)
            break;
        // With Z_FINISH, both Z_OK and Z_BUF_ERROR mean that deflate needs more room, so the loop
        // goes on.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            setError(error, "compression failed: " + zlibReason(stream, status));
            result = -1;
            break;
        }
    }
    const std::size_t produced = stream.total_out;
    // After an early break deflateEnd reports the unfinished stream as an error. Its status
    // therefore counts only while result is 0, or it would replace the count of unconsumed bytes.
    if (deflateEnd(&stream) != Z_OK && result == 0)
        result = -1;
    output.resize(result == 0 ? produced : 0);
    return result;
}

int zlibGzipDecompress(const char* input, std::size_t size, std::string& output,
                       std::size_t outputLimit, std::string* error)
{
    output.clear();
    if (size > UINT_MAX)
        return setError(error, "gzip stream too large"), -1;
    z_stream stream {};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        return setError(error, "cannot start decompressing"), -1;
    startInput(stream, input, size);
    // One byte beyond the limit tells a text of exactly the limit from a longer one.
    const std::size_t cap = outputLimit + 1;
    int result = 0;
    for (;;) {
        // The result can be ignored: a buffer filled up to `cap` holds more than the limit, and
        // the check below has already left the loop by then.
        if (stream.avail_out == 0)
            growOutput(stream, output, cap);
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Tested before the end of the stream, since one call can both pass the limit and finish.
        // With a limit of 100 the buffer may reach 101 bytes: a text of 100 passes, and the 101st
        // byte fails it.
        if (stream.total_out > outputLimit) {
            setError(error, "the text passes the limit of " + std::to_string(outputLimit) + " bytes");
            result = -1;
            break;
        }
        if (status == Z_STREAM_END) {
            // The input must be one stream and nothing more, so leftover bytes are an error even
            // though the text itself was complete.
            if (stream.avail_in > 0) {
                setError(error, std::to_string(stream.avail_in) + " bytes follow the end of the gzip stream");
                result = -1;
            }
            break;
        }
        // Z_BUF_ERROR with a full buffer only asks for more room. With room left it means that the
        // input ran out before the stream ended, as it does at once for empty input.
        if (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_out == 0))
            continue;
        if (status == Z_BUF_ERROR)
            setError(error, "the gzip stream is cut short after " + std::to_string(stream.total_in) + " bytes");
        else
            setError(error, "the gzip stream is damaged: " + zlibReason(stream, status));
        result = -1;
        break;
    }
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    output.resize(result == 0 ? produced : 0);
    return result;
}
