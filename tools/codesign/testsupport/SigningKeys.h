#pragma once
#include <QString>
#include <QStringList>

#include <string>

#include "testing/TempDir.h"

namespace kelto::testing {

// Runs a program to its end; its exit code, -1 when it did not run or end.
int runToEnd(const QString& program, const QStringList& arguments);
// Signs `file` with the private key at `keyPath` through the codesign tool;
// the tool's exit code.
int signWith(const std::string& keyPath, const std::string& file);
// The codesign tool of this build.
std::string codesignProgram();

// Ed25519 key pairs made with openssl: "release", whose public key lies in
// the folder "signers" (the accepted signers), and "stranger", whose public
// key lies in "others".
class SigningKeys {
public:
    SigningKeys();

    std::string privateKey(const char* name) const { return m_dir.file(std::string(name) + ".key"); }
    std::string folder(const char* name) const { return m_dir.file(name); }
    int sign(const char* keyName, const std::string& file) const { return signWith(privateKey(keyName), file); }
    // Writes the signed list of the install tree at `root` (codesign --tree);
    // the tool's exit code.
    int signTree(const char* keyName, const std::string& root) const;

private:
    void make(const std::string& name, const std::string& folder);

    TempDir m_dir;
};

} // namespace kelto::testing
