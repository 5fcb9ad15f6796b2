#include "platform/win/CodeSignature.h"

#include "testing/HelperProcess.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <functional>

namespace CodeSignature = kelto::win::CodeSignature;
using kelto::testing::HelperProcess;
using kelto::testing::readFile;
using kelto::testing::TempDir;
using kelto::testing::operator<<;

namespace {

// Runs a program to its end; its exit code, -1 when it did not run or end.
int run(const QString& program, const QStringList& arguments)
{
    HelperProcess process;
    if (!process.start(program, arguments) || !process.waitForExit(std::chrono::seconds(60)))
        return -1;
    return process.exitCode();
}

// Key pairs made with openssl: "name.key" (private) and "signers/name.pem"
// (public, the accepted signers' folder) or "others/name.pem".
class Keys {
public:
    Keys()
    {
        make("release", "signers");
        make("stranger", "others");
    }
    std::string privateKey(const char* name) const { return m_dir.file(std::string(name) + ".key"); }
    std::string folder(const char* name) const { return m_dir.file(name); }

private:
    void make(const std::string& name, const std::string& folder)
    {
        std::filesystem::create_directories(m_dir.file(folder));
        const QString key = QString::fromStdString(m_dir.file(name + ".key"));
        EXPECT_EQ(run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", key}), 0);
        EXPECT_EQ(run("openssl", {"pkey", "-in", key, "-pubout", "-out",
                                  QString::fromStdString(m_dir.file(folder + "/" + name + ".pem"))}),
                  0);
    }
    TempDir m_dir;
};

int sign(const std::string& key, const std::string& file)
{
    return run(KELTO_CODESIGN_PROGRAM, {"--key", QString::fromStdString(key), QString::fromStdString(file)});
}

struct SignatureRow {
    const char* name;
    // Prepares the file in `dir` (signed or not, changed or not); its path.
    std::function<std::string(const Keys&, const TempDir&)> prepare;
    bool passes;
};

const std::string body = std::string("\x7f" "ELF program body\0\1\2", 20) + std::string(5000, 'b');

std::string signedFile(const Keys& keys, const TempDir& dir)
{
    const std::string file = dir.write("module.so", body);
    EXPECT_EQ(sign(keys.privateKey("release"), file), 0);
    return file;
}

std::string changedAt(const Keys& keys, const TempDir& dir, long fromEnd)
{
    const std::string file = signedFile(keys, dir);
    std::string bytes = readFile(file);
    const std::size_t at = fromEnd < 0 ? bytes.size() + fromEnd : static_cast<std::size_t>(fromEnd);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return dir.write("module.so", bytes);
}

class CodeSignatureCheck : public ::testing::TestWithParam<SignatureRow> {};

TEST_P(CodeSignatureCheck, PassesOnlyAnAcceptedSignatureOfTheFileAsItIs)
{
    Keys keys;
    TempDir dir;
    const std::string file = GetParam().prepare(keys, dir);
    std::string reason;
    EXPECT_EQ(CodeSignature::verifyFile(file, CodeSignature::acceptedSigners(keys.folder("signers")), &reason),
              GetParam().passes)
        << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CodeSignatureCheck,
    ::testing::Values(
        SignatureRow{"SignedByAnAcceptedKey", signedFile, true},
        SignatureRow{"SignedTwiceKeepsOneTrailer",
                     [](const Keys& keys, const TempDir& dir) {
                         const std::string file = signedFile(keys, dir);
                         EXPECT_EQ(sign(keys.privateKey("release"), file), 0);
                         EXPECT_EQ(readFile(file).size(), body.size() + 64 + 16);
                         return file;
                     },
                     true},
        SignatureRow{"Unsigned", [](const Keys&, const TempDir& dir) { return dir.write("module.so", body); }, false},
        SignatureRow{"BodyByteChanged", [](const Keys& keys, const TempDir& dir) { return changedAt(keys, dir, 7); },
                     false},
        SignatureRow{"SignatureByteChanged",
                     [](const Keys& keys, const TempDir& dir) { return changedAt(keys, dir, -40); }, false},
        SignatureRow{"LengthByteChanged",
                     [](const Keys& keys, const TempDir& dir) { return changedAt(keys, dir, -16); }, false},
        SignatureRow{"TruncatedTrailer",
                     [](const Keys& keys, const TempDir& dir) {
                         const std::string bytes = readFile(signedFile(keys, dir));
                         return dir.write("module.so", bytes.substr(0, bytes.size() - 3));
                     },
                     false},
        SignatureRow{"SignedByAnotherKey",
                     [](const Keys& keys, const TempDir& dir) {
                         const std::string file = dir.write("module.so", body);
                         EXPECT_EQ(sign(keys.privateKey("stranger"), file), 0);
                         return file;
                     },
                     false}),
    kelto::testing::CaseName());

TEST(CodeSignature, WithNoAcceptedKeyNothingPasses)
{
    Keys keys;
    TempDir dir;
    const std::string file = signedFile(keys, dir);
    std::string reason;
    EXPECT_FALSE(CodeSignature::verifyFile(file, CodeSignature::acceptedSigners(dir.file("none")), &reason));
    EXPECT_EQ(reason, "no signer is accepted");
}

TEST(CodeSignature, SignedSharedObjectStillLoads)
{
    Keys keys;
    TempDir dir;
    const std::string module = dir.write("module.so", readFile(KELTO_CODESIGN_TEST_MODULE));
    ASSERT_EQ(sign(keys.privateKey("release"), module), 0);
    ASSERT_TRUE(CodeSignature::verifyFile(module, CodeSignature::acceptedSigners(keys.folder("signers"))));
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    const auto answer = reinterpret_cast<int (*)()>(::dlsym(handle, "signedModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    ::dlclose(handle);
}

TEST(CodeSignature, SignedProgramStillRuns)
{
    Keys keys;
    TempDir dir;
    const std::string program = dir.write("codesign", readFile(KELTO_CODESIGN_PROGRAM));
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_EQ(sign(keys.privateKey("release"), program), 0);
    ASSERT_TRUE(CodeSignature::verifyFile(program, CodeSignature::acceptedSigners(keys.folder("signers"))));
    EXPECT_EQ(run(QString::fromStdString(program), {}), 2);   // its usage message
}

TEST(CodeSignature, ToolRefusesAKeyThatIsNotEd25519)
{
    TempDir dir;
    const std::string key = dir.file("rsa.key");
    ASSERT_EQ(run("openssl", {"genpkey", "-algorithm", "rsa", "-pkeyopt", "rsa_keygen_bits:1024", "-out",
                              QString::fromStdString(key)}),
              0);
    const std::string file = dir.write("module.so", body);
    EXPECT_EQ(sign(key, file), 1);
    EXPECT_EQ(readFile(file), body);
}

} // namespace
