/*
 * Tests signing and verifying together: the codesign tool is run as a program on files in
 * temporary folders, and the library's own checks then judge the result. One table damages or
 * varies signed files and states whether each still passes, and further tests show that a signed
 * module loads and a signed program runs. The second half does the same for signed trees and for
 * the text format of the code list. SigningKeys supplies the named keys and the folders of
 * accepted signers.
 */
#include "Freshet/trust/CodeListFormat.h"
#include "platform/win/CodeSignature.h"

#include "SigningKeys.h"
#include "testing/HelperProcess.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <functional>

namespace CodeSignature = kelto::win::CodeSignature;
using kelto::testing::runToEnd;
using kelto::testing::SigningKeys;
using kelto::testing::readFile;
using kelto::testing::TempDir;
using kelto::testing::operator<<;

namespace {

struct SignatureRow {
    const char* name;
    // Prepares the file in `dir` (signed or not, changed or not); its path.
    std::function<std::string(const SigningKeys&, const TempDir&)> prepare;
    // Whether verifyFile() must accept the prepared file.
    bool passes;
};

// 5020 bytes in all. The length 20 keeps the bytes after the embedded zero, and the literal is
// split after \x7f because the E that follows would count as another hex digit.
const std::string body = std::string("\x7f" "ELF program body\0\1\2", 20) + std::string(5000, 'b');

// sign() gives the tool's exit code, so 0 means signed.
std::string signedFile(const SigningKeys& keys, const TempDir& dir)
{
    const std::string file = dir.write("module.so", body);
    EXPECT_EQ(keys.sign("release", file), 0);
    return file;
}

// Flips one bit of a signed file. A negative position counts from the end, any other from the
// start. A signed file has 5100 bytes, so 7 falls in the body, -40 is byte 5060 and -16 is byte
// 5084, both in the trailer that begins at 5020.
std::string changedAt(const SigningKeys& keys, const TempDir& dir, long fromEnd)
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
    // Each row gets its own keys and folder, so no row sees files another one has changed.
    SigningKeys keys;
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
                     [](const SigningKeys& keys, const TempDir& dir) {
                         const std::string file = signedFile(keys, dir);
                         EXPECT_EQ(keys.sign("release", file), 0);
                         // The second signing replaces the first trailer: the size stays at 5020 +
                         // 64 + 16 = 5100 bytes and does not grow to 5180.
                         EXPECT_EQ(readFile(file).size(), body.size() + 64 + 16);
                         return file;
                     },
                     true},
        SignatureRow{"Unsigned", [](const SigningKeys&, const TempDir& dir) { return dir.write("module.so", body); }, false},
        SignatureRow{"BodyByteChanged", [](const SigningKeys& keys, const TempDir& dir) { return changedAt(keys, dir, 7); },
                     false},
        SignatureRow{"SignatureByteChanged",
                     [](const SigningKeys& keys, const TempDir& dir) { return changedAt(keys, dir, -40); }, false},
        SignatureRow{"LengthByteChanged",
                     [](const SigningKeys& keys, const TempDir& dir) { return changedAt(keys, dir, -16); }, false},
        SignatureRow{"TruncatedTrailer",
                     [](const SigningKeys& keys, const TempDir& dir) {
                         // Three bytes short, 5097 of 5100, the end of the file no longer holds a
                         // complete trailer.
                         const std::string bytes = readFile(signedFile(keys, dir));
                         return dir.write("module.so", bytes.substr(0, bytes.size() - 3));
                     },
                     false},
        SignatureRow{"SignedByAnotherKey",
                     [](const SigningKeys& keys, const TempDir& dir) {
                         // The signature itself is sound here. The row fails only because the key
                         // is not among those in the "signers" folder.
                         const std::string file = dir.write("module.so", body);
                         EXPECT_EQ(keys.sign("stranger", file), 0);
                         return file;
                     },
                     false}),
    kelto::testing::CaseName());

TEST(CodeSignature, WithNoAcceptedKeyNothingPasses)
{
    SigningKeys keys;
    TempDir dir;
    // The file is signed properly, so the refusal can come only from the empty set of signers: the
    // folder "none" is never created.
    const std::string file = signedFile(keys, dir);
    std::string reason;
    EXPECT_FALSE(CodeSignature::verifyFile(file, CodeSignature::acceptedSigners(dir.file("none")), &reason));
    EXPECT_EQ(reason, "no signer is accepted");
}

TEST(CodeSignature, SignedSharedObjectStillLoads)
{
    SigningKeys keys;
    TempDir dir;
    // Works on a copy, so the built module stays unsigned for other runs.
    const std::string module = dir.write("module.so", readFile(KELTO_CODESIGN_TEST_MODULE));
    ASSERT_EQ(keys.sign("release", module), 0);
    ASSERT_TRUE(CodeSignature::verifyFile(module, CodeSignature::acceptedSigners(keys.folder("signers"))));
    // The dynamic loader finds its parts through the ELF headers, so bytes appended after them do
    // not disturb it. Calling the function shows that the code is usable and not merely mapped.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    const auto answer = reinterpret_cast<int (*)()>(::dlsym(handle, "signedModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    ::dlclose(handle);
}

TEST(CodeSignature, SignedProgramStillRuns)
{
    SigningKeys keys;
    TempDir dir;
    const std::string program = dir.write("codesign", readFile(kelto::testing::codesignProgram()));
    // The written copy needs its execute permission set. Signing replaces the file but keeps its
    // mode, so the program can still be started afterwards.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_EQ(keys.sign("release", program), 0);
    ASSERT_TRUE(CodeSignature::verifyFile(program, CodeSignature::acceptedSigners(keys.folder("signers"))));
    EXPECT_EQ(runToEnd(QString::fromStdString(program), {}), 2);   // its usage message
}

TEST(CodeSignature, ToolRefusesAKeyThatIsNotEd25519)
{
    TempDir dir;
    const std::string key = dir.file("rsa.key");
    // An RSA key is valid PEM and parses, so this reaches the check of the key type and not the
    // one for unreadable keys.
    ASSERT_EQ(runToEnd("openssl", {"genpkey", "-algorithm", "rsa", "-pkeyopt", "rsa_keygen_bits:1024", "-out",
                              QString::fromStdString(key)}),
              0);
    const std::string file = dir.write("module.so", body);
    EXPECT_EQ(kelto::testing::signWith(key, file), 1);
    // The key is refused before a file is touched.
    EXPECT_EQ(readFile(file), body);
}

} // namespace

namespace {

// A signed tree: every file below the root with its SHA-256 (checked with
// sha256sum), links and the updater's work folder left out, and the time it
// was signed.
TEST(CodeList, SignedTreeNamesEveryFileWithItsHash)
{
    SigningKeys keys;
    TempDir tree;
    tree.write("plugin/a.lsp", "(a)");
    tree.write("plugin/deep/b c.so", body);
    // A regular file that would be listed if the walk entered the work folder.
    tree.write("common/Update/TempUpdate/Staged/x.lsp", "staged");
    std::filesystem::create_symlink(tree.file("plugin/a.lsp"), tree.file("plugin/link.lsp"));
    // Taken before signing, so that it and a second reading afterwards enclose the time in the
    // list.
    const std::string before = CodeListFormat::now();
    ASSERT_EQ(keys.signTree("release", tree.path()), 0);

    std::string reason;
    const auto list = CodeListFormat::readSigned(readFile(tree.file("common/Update/CodeList.sig")),
                                                 CodeSignature::acceptedSigners(keys.folder("signers")), &reason);
    ASSERT_TRUE(list) << reason;
    // Three files and a link were written, but only the two below "plugin" count. The list itself
    // is not among them either.
    ASSERT_EQ(list->files.size(), 2u);
    for (const char* relative : {"plugin/a.lsp", "plugin/deep/b c.so"}) {
        // The checksum goes to a folder of its own, so the signed tree is not changed. The quotes
        // in the command are needed for the space in "b c.so".
        TempDir out;
        ASSERT_EQ(runToEnd("/bin/sh", {"-c", QStringLiteral("sha256sum '%1' > '%2'")
                                                 .arg(QString::fromStdString(tree.file(relative)),
                                                      QString::fromStdString(out.file("sum")))}),
                  0);
        // sha256sum prints the hash first, as 64 hex digits, and the file name after it.
        EXPECT_EQ(list->files.at("/" + std::string(relative)), readFile(out.file("sum")).substr(0, 64)) << relative;
    }
    // The times are compared as strings. That gives the order in time because the format has a
    // fixed width, runs from year to microsecond and is always UTC.
    EXPECT_LE(before, list->signedAt);
    EXPECT_LE(list->signedAt, CodeListFormat::now());
    // The same list is refused when the accepted keys come from another folder, so the signature
    // is checked and not only the text.
    EXPECT_FALSE(CodeListFormat::readSigned(readFile(tree.file("common/Update/CodeList.sig")),
                                            CodeSignature::acceptedSigners(keys.folder("others"))));
}

// A name the list cannot hold fails the signing, naming the file, and writes no list.
TEST(CodeList, FileNameWithALineBreakFailsTheTree)
{
    SigningKeys keys;
    TempDir tree;
    tree.write("plugin/a.lsp", "(a)");
    tree.write("plugin/two\nlines.lsp", "(b)");
    kelto::testing::HelperProcess tool;
    // Without this the error text would be mixed into the normal output, and errorOutput() could
    // not be tested alone.
    tool.keepErrorOutputApart();
    ASSERT_TRUE(tool.start(QString::fromStdString(kelto::testing::codesignProgram()),
                           {"--key", QString::fromStdString(keys.privateKey("release")), "--tree",
                            QString::fromStdString(tree.path())}));
    ASSERT_TRUE(tool.waitForExit());
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.errorOutput().contains(QStringLiteral("two\nlines.lsp"))) << tool.errorOutput().toStdString();
    // The list is written only after the whole walk, so a bad name leaves nothing behind, even
    // though a.lsp could have been listed.
    EXPECT_FALSE(std::filesystem::exists(tree.file("common/Update/CodeList.sig")));
}

struct ListTextRow {
    const char* name;
    const char* text;
};

class BrokenCodeList : public ::testing::TestWithParam<ListTextRow> {};

// A text that breaks the format gives no list at all, not one with the good lines.
TEST_P(BrokenCodeList, IsNotAList)
{
    EXPECT_FALSE(CodeListFormat::parse(GetParam().text));
}

// A valid time line, joined to the neighbouring literals by the compiler. Rows that use it have a
// correct time and so fail for the fault in their name.
#define KELTO_SIGNED "signed 2026-01-31T12:00:00.000000Z\n"
// Together the rows fix the format: the header with version 2, a UTC time with microseconds, then
// lines of 64 lower-case hex digits, a space and an absolute path. Paths must rise strictly, so /y
// before /x fails and so does /x twice, and the last line needs its newline.
INSTANTIATE_TEST_SUITE_P(
    Texts, BrokenCodeList,
    ::testing::Values(ListTextRow{"NoHeader", "aaaa /x\n"},
                      ListTextRow{"OtherVersion", "kelto-code-list 1\n" KELTO_SIGNED},
                      ListTextRow{"NoTime", "kelto-code-list 2\n"},
                      ListTextRow{"TimeWithoutMicroseconds", "kelto-code-list 2\nsigned 2026-01-31T12:00:00Z\n"},
                      ListTextRow{"TimeOfAnotherZone", "kelto-code-list 2\nsigned 2026-01-31T12:00:00.000000+01\n"},
                      ListTextRow{"ShortHash", "kelto-code-list 2\n" KELTO_SIGNED "abc /x\n"},
                      ListTextRow{"UpperCaseHash", "kelto-code-list 2\n" KELTO_SIGNED
                                                   "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA /x\n"},
                      ListTextRow{"RelativePath", "kelto-code-list 2\n" KELTO_SIGNED
                                                  "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa x\n"},
                      ListTextRow{"PathsOutOfOrder", "kelto-code-list 2\n" KELTO_SIGNED
                                                     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa /y\n"
                                                     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb /x\n"},
                      ListTextRow{"PathTwice", "kelto-code-list 2\n" KELTO_SIGNED
                                               "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa /x\n"
                                               "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb /x\n"},
                      ListTextRow{"CutLine", "kelto-code-list 2\n" KELTO_SIGNED
                                             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa /x"}),
    kelto::testing::CaseName());
#undef KELTO_SIGNED

TEST(CodeList, TextReadsBackAsWritten)
{
    // 1769860800 seconds after 1970 is noon UTC on 31 January 2026, and the 42 microseconds are
    // padded to six digits. The first path holds a space, so reading back must not split a line at
    // every space.
    const CodeListFormat::CodeList list{CodeListFormat::timeText(1769860800, 42),
                                        {{"/a b/c.lsp", std::string(64, 'a')}, {"/d.so", std::string(64, 'f')}}};
    EXPECT_EQ(list.signedAt, "2026-01-31T12:00:00.000042Z");
    EXPECT_EQ(CodeListFormat::parse(CodeListFormat::text(list)), list);
}

} // namespace
