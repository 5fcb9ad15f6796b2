/*
 * Builds and takes apart the Authorization value of a signed request. sign() makes the hex HMAC,
 * authorization() joins it to the account, and parseAuthorization() undoes that join without
 * checking the signature, which is left to its caller.
 */
#include "platform/fstow/StorageSignature.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace kelto::fstow {

std::string StorageSignature::sign(const std::string& secret, const std::string& method, const std::string& path,
                                   const std::string& contentMd5, const std::string& date)
{
    // Signer and verifier must join the fields identically. An empty contentMd5 still keeps its
    // line, as in "GET\n/b/a\n\n1700".
    const std::string message = method + '\n' + path + '\n' + contentMd5 + '\n' + date;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    static const char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xa7 gives "a7", and the 32 bytes of SHA-256 give 64 characters.
        hex += hexDigits[digest[i] >> 4];
        hex += hexDigits[digest[i] & 0x0f];
    }
    return hex;
}

std::string StorageSignature::authorization(const std::string& account, const std::string& signature)
{
    return std::string(kScheme) + ' ' + account + ':' + signature;
}

bool StorageSignature::parseAuthorization(const std::string& value, std::string& account, std::string& signature)
{
    const std::string prefix = std::string(kScheme) + ' ';
    if (value.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string credential = value.substr(prefix.size());
    // The last colon splits, so an account may contain colons: "a:b:ff" gives "a:b" and "ff".
    const size_t colon = credential.rfind(':');
    if (colon == std::string::npos)
        return false;
    account = credential.substr(0, colon);
    signature = credential.substr(colon + 1);
    return !signature.empty();
}

} // namespace kelto::fstow
