#pragma once
#include <cstddef>
#include <string>

// The gzip coding of CAD pipe payloads (RFC 1952, deflate with a 32 KiB
// window), built on the installed zlib.

// Compresses `size` bytes at `input` into one gzip stream in `output`.
// Returns 0 on success; -1 on failure (no input, or the finished stream would
// pass `outputLimit` bytes); while input remains when the output reaches
// `outputLimit`, the count of input bytes not taken. `error` says why.
long long zlibGzipCompress(const char* input, std::size_t size, std::string& output,
                           std::size_t outputLimit, std::string* error = nullptr);

// Inflates exactly one whole gzip stream into `output`. Returns 0 on success,
// -1 when the input is not gzip, is damaged, ends before the stream does, has
// bytes after it, or would inflate to more than `outputLimit` bytes; `error`
// says which. A failure never passes for a shorter text.
int zlibGzipDecompress(const char* input, std::size_t size, std::string& output,
                       std::size_t outputLimit, std::string* error = nullptr);
