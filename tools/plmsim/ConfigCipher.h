#pragma once
#include <string>

namespace kelto::plmsim {

// Encrypts the file-storage configuration for one request. The key is never
// sent: both ends derive it from the request body as received, the session's
// wbat, the tenant id and two shared salts (MD5, then SHA-256), and the text
// travels as hexadecimal AES-256-ECB cipher text with PKCS #7 padding.
class ConfigCipher {
public:
    ConfigCipher(std::string saltA, std::string saltB) : m_saltA(std::move(saltA)), m_saltB(std::move(saltB)) {}

    std::string encryptHex(const std::string& plainText, const std::string& requestBody,
                           const std::string& wbat, const std::string& tenantId) const;

private:
    std::string deriveKey(const std::string& requestBody, const std::string& wbat,
                          const std::string& tenantId) const;

    std::string m_saltA;
    std::string m_saltB;
};

} // namespace kelto::plmsim
