/*
 * Derives a key from the request and two salts and encrypts a text with it, giving hexadecimal. A
 * client must join the same parts in the same order to arrive at the same key.
 */
#include "tools/plmsim/ConfigCipher.h"

#include "tools/plmsim/Digest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kelto::plmsim {

std::string ConfigCipher::deriveKey(const std::string& requestBody, const std::string& wbat,
                                    const std::string& tenantId) const
{
    // sha256Raw gives 32 bytes, just the key length AES-256 takes; the inner MD5 goes in as its
    // hex text, not as raw bytes.
    return sha256Raw(m_saltB + wbat + tenantId + md5Hex(requestBody + m_saltA));
}

std::string ConfigCipher::encryptHex(const std::string& plainText, const std::string& requestBody,
                                     const std::string& wbat, const std::string& tenantId) const
{
    const std::string key = deriveKey(requestBody, wbat, tenantId);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes of text become 32, and 32
    // become 48.
    std::vector<unsigned char> out(plainText.size() + 16);
    int written = 0;
    int finalWritten = 0;
    const bool ok = context
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_ecb(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.data()), nullptr) == 1
        && EVP_EncryptUpdate(context.get(), out.data(), &written,
                             reinterpret_cast<const unsigned char*>(plainText.data()),
                             static_cast<int>(plainText.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), out.data() + written, &finalWritten) == 1;
    if (!ok)
        throw std::runtime_error("encryption failed");
    return toHex(std::string(reinterpret_cast<const char*>(out.data()),
                             static_cast<size_t>(written + finalWritten)));
}

} // namespace kelto::plmsim
