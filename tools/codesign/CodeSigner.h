#pragma once
#include <string>

// Signs programs and shared objects for the updater's signature check
// (kelto::win::CodeSignature) with an Ed25519 private key in PEM form. A file
// that is signed already is signed afresh: its old trailer goes. Signs a
// tree too: the signed list of every file's path and SHA-256 that the
// updater checks each update item against.
class CodeSigner {
public:
    // False, with the reason, when the key cannot be read or is not Ed25519.
    bool loadKey(const std::string& privateKeyPath, std::string& reason);
    // Appends the trailer to the file, replaced atomically (its mode kept).
    bool signFile(const std::string& path, std::string& reason) const;
    // Writes the signed list of every regular file below the install root
    // `root`, with the time of signing, to treeListPath() there, leaving out
    // the updater's work folder and the list itself. Fails naming a file
    // whose name the list cannot hold.
    bool signTree(const std::string& root, std::string& reason) const;
    // The list's place below the install root.
    static std::string treeListPath();

private:
    std::string m_keyPem;
};
