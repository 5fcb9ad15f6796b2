#pragma once
#include <optional>
#include <string>

namespace kelto::win {

// Protects data for the current user, as Windows data protection does in
// the current-user scope: AES-256-GCM under a random 32-byte key kept in the
// file "DataProtection.key" (mode 0600) in the user's key folder, created on
// first use. A blob opens only with the key it was made with and only when
// no byte of it was changed.
//
// Blob layout: "KPD1", a 12-byte nonce, the encrypted bytes, a 16-byte tag.
class DataProtector {
public:
    // $KELTO_PROTECT_KEY_DIR, else the user's settings folder.
    static std::string defaultKeyFolder();

    explicit DataProtector(std::string keyFolder = defaultKeyFolder());

    std::string keyFilePath() const;

    std::optional<std::string> protect(const std::string& plain, std::string* error = nullptr) const;
    // Nothing, with a reason, when the blob is truncated, changed, made with
    // another key, or when this user has no key.
    std::optional<std::string> unprotect(const std::string& blob, std::string* error = nullptr) const;

private:
    std::optional<std::string> readKey(std::string* error) const;
    std::optional<std::string> readOrCreateKey(std::string* error) const;

    std::string m_keyFolder;
};

} // namespace kelto::win
