/*
 * Makes two ed25519 key pairs in a temporary folder by running openssl, then runs the codesign
 * program with a chosen private key on a file or an install tree. All these runs go through one
 * helper that reduces a process to an exit code.
 */
#include "SigningKeys.h"

#include "testing/HelperProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelto::testing {

int runToEnd(const QString& program, const QStringList& arguments)
{
    HelperProcess process;
    // A failed start and a wait of 60 seconds that does not see the exit both give -1, so a caller
    // that compares with 0 catches them too.
    if (!process.start(program, arguments) || !process.waitForExit(std::chrono::seconds(60)))
        return -1;
    return process.exitCode();
}

std::string codesignProgram()
{
    return KELTO_CODESIGN_PROGRAM;
}

int signWith(const std::string& keyPath, const std::string& file)
{
    return runToEnd(QString::fromStdString(codesignProgram()),
                    {"--key", QString::fromStdString(keyPath), QString::fromStdString(file)});
}

int SigningKeys::signTree(const char* keyName, const std::string& root) const
{
    return runToEnd(QString::fromStdString(codesignProgram()),
                    {"--key", QString::fromStdString(privateKey(keyName)), "--tree", QString::fromStdString(root)});
}

SigningKeys::SigningKeys()
{
    make("release", "signers");
    make("stranger", "others");
}

void SigningKeys::make(const std::string& name, const std::string& folder)
{
    // openssl does not create the folder of its -out file. Only the public key goes in here; the
    // private key stays one level up, so the folder of accepted signers holds no private keys.
    std::filesystem::create_directories(m_dir.file(folder));
    const QString key = QString::fromStdString(privateKey(name.c_str()));
    // EXPECT_EQ notes a failure and carries on, so the public key step runs even after this one
    // failed.
    EXPECT_EQ(runToEnd("openssl", {"genpkey", "-algorithm", "ed25519", "-out", key}), 0);
    EXPECT_EQ(runToEnd("openssl", {"pkey", "-in", key, "-pubout", "-out",
                                   QString::fromStdString(m_dir.file(folder + "/" + name + ".pem"))}),
              0);
}

} // namespace kelto::testing
