#pragma once
#include <string>

// Signs programs and shared objects for the updater's signature check
// (kelto::win::CodeSignature) with an Ed25519 private key in PEM form. A file
// that is signed already is signed afresh: its old trailer goes.
class CodeSigner {
public:
    // False, with the reason, when the key cannot be read or is not Ed25519.
    bool loadKey(const std::string& privateKeyPath, std::string& reason);
    // Appends the trailer to the file, replaced atomically (its mode kept).
    bool signFile(const std::string& path, std::string& reason) const;

private:
    std::string m_keyPem;
};
