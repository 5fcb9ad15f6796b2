/*
 * Wraps libcrypto's hashes, random source and comparison in functions on std::string, which here
 * holds raw bytes as well as hex text. Failures in hashing or random generation are thrown as
 * std::runtime_error, not returned.
 */
#include "tools/plmsim/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace kelto::plmsim {
namespace {

std::string digest(const EVP_MD* type, const std::string& bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &length, type, nullptr) != 1)
        throw std::runtime_error("digest failed");
    return std::string(reinterpret_cast<const char*>(out), length);
}

} // namespace

std::string md5Hex(const std::string& bytes) { return toHex(digest(EVP_md5(), bytes)); }
std::string sha256Raw(const std::string& bytes) { return digest(EVP_sha256(), bytes); }
std::string sha256Hex(const std::string& bytes) { return toHex(sha256Raw(bytes)); }

std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // unsigned char keeps the shift from giving a negative index for bytes from 0x80 up; 0xaf
    // becomes "a", then "f".
    for (const unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0f]);
    }
    return hex;
}

std::string randomHex(int byteCount)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(byteCount));
    if (RAND_bytes(bytes.data(), byteCount) != 1)
        throw std::runtime_error("no random bytes");
    // The text is twice as long as the count: randomHex(8) gives 16 digits.
    return toHex(std::string(bytes.begin(), bytes.end()));
}

bool equalInConstantTime(const std::string& left, const std::string& right)
{
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return left.size() == right.size() && CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

} // namespace kelto::plmsim
