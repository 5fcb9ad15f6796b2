/*
 * Wraps OpenSSL's digest context to compute an MD5 over any number of update() calls. finish()
 * moves the result into m_raw, from which hex() and base64() make their text, so both give an
 * empty string until it has been called. A non-empty m_raw also marks the digest as ended.
 */
#include "platform/fstow/Md5Digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <vector>

namespace kelto::fstow {

void Md5Digest::ContextFree::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Md5Digest::Md5Digest() : m_context(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr);
}

Md5Digest::~Md5Digest() = default;

void Md5Digest::update(const void* bytes, size_t count)
{
    if (m_raw.empty())
        EVP_DigestUpdate(m_context.get(), bytes, count);
}

void Md5Digest::finish()
{
    // A second call must not reach OpenSSL, whose context cannot be finalised twice without a new
    // init.
    if (!m_raw.empty())
        return;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context.get(), digest, &length);
    m_raw.assign(reinterpret_cast<const char*>(digest), length);
}

std::string Md5Digest::hex() const
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : m_raw) {
        text += hexDigits[byte >> 4];
        text += hexDigits[byte & 0x0f];
    }
    return text;
}

std::string Md5Digest::base64() const
{
    return toBase64(m_raw);
}

std::string Md5Digest::toBase64(const std::string& raw)
{
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // NUL: 16 bytes make 6 groups, 24 characters and a 25-byte buffer. The returned length leaves
    // the NUL out.
    std::vector<unsigned char> encoded(4 * ((raw.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(raw.data()),
                                       static_cast<int>(raw.size()));
    return std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<size_t>(length));
}

bool Md5Digest::ofFile(const std::string& path, Md5Digest& digest)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<char> buffer(1 << 16);
    size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        digest.update(buffer.data(), count);
    const bool readWhole = !std::ferror(file);
    std::fclose(file);
    // The digest is ended even after a read error, so only the return value tells whether it
    // covers the whole file.
    digest.finish();
    return readWhole;
}

} // namespace kelto::fstow
