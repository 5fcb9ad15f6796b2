#pragma once
#include <optional>
#include <string>

// The SHA-256 of a file, read in blocks so that a large file never sits in
// memory whole; 64 lower-case hex digits, none when the file cannot be read.
namespace FileDigest {

std::optional<std::string> sha256Hex(const std::string& path);

} // namespace FileDigest
