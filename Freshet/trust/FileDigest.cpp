/*
 * Feeds a file to OpenSSL block by block and writes the digest as hex; a failure of either the
 * file or the library gives none.
 */
#include "Freshet/trust/FileDigest.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

namespace FileDigest {

std::optional<std::string> sha256Hex(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::array<char, 64 * 1024> block;
    // A short last read fails the stream but still delivers bytes: 100000 arrive as 65536 and then
    // 34464.
    while (in.read(block.data(), block.size()) || in.gcount() > 0) {
        if (EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    // The end of the file also stops the loop; badbit marks a real read error, after which the
    // digest would cover only part.
    if (in.bad())
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int at = 0; at < length; ++at) {
        text.push_back(digits[digest[at] >> 4]);
        text.push_back(digits[digest[at] & 0xf]);
    }
    return text;
}

} // namespace FileDigest
