#pragma once
#include <string>

namespace kelto::plmsim {

// Hashing and random helpers over OpenSSL's libcrypto.
std::string md5Hex(const std::string& bytes);
std::string sha256Raw(const std::string& bytes);
std::string sha256Hex(const std::string& bytes);
std::string toHex(const std::string& bytes);
// `byteCount` random bytes from the system generator, as lower-case hex.
std::string randomHex(int byteCount);
// Comparison whose time does not depend on where the texts differ.
bool equalInConstantTime(const std::string& left, const std::string& right);

} // namespace kelto::plmsim
