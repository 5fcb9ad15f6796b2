// The one rule for update items, as a table: where each item goes, what kind
// it is and whether it installs, for both layouts (the updater in
// "common/Update" below the root, or in the root itself).
#include "Freshet/trust/ItemPolicy.h"

#include "Freshet/trust/CodeListFormat.h"
#include "SigningKeys.h"
#include "platform/win/CodeSignature.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using kelto::testing::readFile;
using kelto::testing::SigningKeys;
using kelto::testing::TempDir;
using Kind = ItemPolicy::Kind;
namespace fs = std::filesystem;

namespace {

using kelto::testing::operator<<;

const kelto::testing::SigningKeys& keys()
{
    static const SigningKeys made;
    return made;
}

// StrangersProgram carries a signature too, but by a key whose certificate is not put into the
// Signers folder.
enum class Bytes { Data, Script, SignedProgram, UnsignedProgram, StrangersProgram, ShellScript };
// Not means that a valid list exists but does not name the item; NoList means that the policy gets
// no list at all.
enum class Listing { WithItsHash, WithOtherHash, Not, NoList };

// One item with its expected judgement. An empty target says that the place itself is refused; the
// kind of such a row is a filler that the test does not compare.
struct PolicyRow {
    const char* name;
    bool updaterInRoot;     // the fallback layout
    const char* relative;   // as the manifest writes it
    Bytes bytes;
    Listing listing;
    bool admitted;
    Kind kind;
    const char* target;     // below the root; "" when refused for its place
};

// Makes the content of an item. Programs are written to a scratch file in `dir`, signed there
// unless the key name is empty, and read back, so the returned bytes are those of the file after
// signing.
std::string bytesOf(Bytes bytes, const TempDir& dir)
{
    const auto program = [&](const char* key) {
        // The literal is split because "\x7fE" would be read as one longer hex escape. The 22
        // counts the 0x7f byte and the 21 characters after it.
        const std::string file = dir.write("program", std::string("\x7f" "ELF body of a program", 22));
        if (*key)
            keys().sign(key, file);
        return readFile(file);
    };
    switch (bytes) {
    case Bytes::Data: return "plain data";
    case Bytes::Script: return "(princ)";
    case Bytes::SignedProgram: return program("release");
    case Bytes::UnsignedProgram: return program("");
    case Bytes::StrangersProgram: return program("stranger");
    case Bytes::ShellScript: return "#!/bin/sh\ntouch /tmp/owned\n";
    }
    // The switch covers each enumerator; this return only serves a value outside the enumeration.
    return {};
}

class ItemPolicyTable : public ::testing::TestWithParam<PolicyRow> {};

// Builds an install tree in one of the two layouts, stages the item outside it, signs a code list
// to match the row and asks the policy twice: judge() looks at place and bytes, place() at the
// path alone.
TEST_P(ItemPolicyTable, JudgesTheItem)
{
    const PolicyRow& row = GetParam();
    TempDir dir;
    const std::string root = dir.file("X");
    const std::string programFolder = row.updaterInRoot ? root : root + "/common/Update";
    fs::create_directories(programFolder + "/Signers");
    fs::create_directories(root + "/plugin");
    // release.pem is the only accepted certificate, which is what makes the "stranger" key a
    // stranger.
    fs::copy_file(keys().folder("signers") + "/release.pem", programFolder + "/Signers/release.pem");
    const std::string staged = dir.write("staged/item", bytesOf(row.bytes, dir));

    CodeListFormat::CodeList list{CodeListFormat::now(), {}};
    // The code list names files with forward slashes and keeps the leading one: \plugin\a.txt is
    // looked up as /plugin/a.txt.
    QString path = QString::fromUtf8(row.relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The hash is taken from the staged file, so for a signed program it covers the bytes as they
    // are after signing.
    if (row.listing == Listing::WithItsHash)
        list.files[path.toStdString()] = kelto::win::CodeSignature::sha256Hex(readFile(staged));
    // 64 characters is the length of a SHA-256 in hex, so the entry is well formed and fails only
    // by its value.
    if (row.listing == Listing::WithOtherHash)
        list.files[path.toStdString()] = std::string(64, 'a');
    const std::string listFile = dir.write("CodeList.sig", CodeListFormat::text(list));
    // The list must be signed after its text is written and before it is read, since read() checks
    // it against the Signers folder. This also happens for NoList rows, which then simply do not
    // hand it on.
    ASSERT_EQ(keys().sign("release", listFile), 0);
    QString reason;
    const auto signedList = SignedCodeList::read(QString::fromStdString(listFile),
                                                 QString::fromStdString(programFolder + "/Signers"), reason);
    ASSERT_TRUE(signedList) << reason.toStdString();

    // The policy gets a pointer to the list. signedList is declared first and so outlives the
    // policy.
    const ItemPolicy policy(QString::fromStdString(root), QString::fromStdString(programFolder + "/Updater"),
                            QString::fromStdString(programFolder + "/TempUpdate"),
                            QString::fromStdString(programFolder + "/Signers"),
                            row.listing == Listing::NoList ? nullptr : &*signedList);
    const ItemPolicy::Judgement judgement =
        policy.judge(QString::fromUtf8(row.relative), QString::fromStdString(staged));
    EXPECT_EQ(judgement.admitted, row.admitted) << judgement.reason.toStdString();
    // A reason is given exactly when the item is refused, and it quotes the path as the manifest
    // writes it, with backslashes.
    EXPECT_EQ(judgement.admitted, judgement.reason.isEmpty()) << judgement.reason.toStdString();
    if (!judgement.admitted) {
        EXPECT_TRUE(judgement.reason.contains(QString::fromUtf8(row.relative))) << judgement.reason.toStdString();
    }
    // Target and kind are compared for refused items too, as long as the place is good:
    // UnlistedData is not admitted but still goes to /plugin/a.txt as Data.
    if (*row.target) {
        EXPECT_EQ(judgement.target, QString::fromStdString(root + row.target));
        EXPECT_EQ(judgement.kind, row.kind);
    }
    // place() knows nothing of the bytes or the list, so it admits UnlistedData, which judge()
    // refuses.
    EXPECT_EQ(policy.place(QString::fromUtf8(row.relative)).admitted, *row.target != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemPolicyTable,
    ::testing::Values(
        PolicyRow{"ListedData", false, "\\plugin\\a.txt", Bytes::Data, Listing::WithItsHash, true, Kind::Data,
                  "/plugin/a.txt"},
        PolicyRow{"UnlistedData", false, "\\plugin\\a.txt", Bytes::Data, Listing::Not, false, Kind::Data,
                  "/plugin/a.txt"},
        PolicyRow{"DataOfOtherBytes", false, "\\plugin\\a.txt", Bytes::Data, Listing::WithOtherHash, false, Kind::Data,
                  "/plugin/a.txt"},
        PolicyRow{"DataWithoutAList", false, "\\plugin\\a.txt", Bytes::Data, Listing::NoList, false, Kind::Data,
                  "/plugin/a.txt"},
        PolicyRow{"ServerTrustSetting", false, "\\common\\platform\\setting\\ServerTrust.ini", Bytes::Data,
                  Listing::Not, false, Kind::Data, "/common/platform/setting/ServerTrust.ini"},
        PolicyRow{"QtConfiguration", false, "\\common\\platform\\bin\\qt.conf", Bytes::Data, Listing::Not, false,
                  Kind::Data, "/common/platform/bin/qt.conf"},
        PolicyRow{"ListedScript", false, "\\plugin\\a.tcl.tpl", Bytes::Script, Listing::WithItsHash, true, Kind::Code,
                  "/plugin/a.tcl.tpl"},
        PolicyRow{"SignedListedProgram", false, "\\plugin\\a.so", Bytes::SignedProgram, Listing::WithItsHash, true,
                  Kind::Code, "/plugin/a.so"},
        PolicyRow{"UnsignedListedProgram", false, "\\plugin\\a.so", Bytes::UnsignedProgram, Listing::WithItsHash, false,
                  Kind::Code, "/plugin/a.so"},
        PolicyRow{"StrangersListedProgram", false, "\\plugin\\a.so", Bytes::StrangersProgram, Listing::WithItsHash,
                  false, Kind::Code, "/plugin/a.so"},
        PolicyRow{"SignedUnlistedProgram", false, "\\plugin\\a.so", Bytes::SignedProgram, Listing::Not, false,
                  Kind::Code, "/plugin/a.so"},
        PolicyRow{"UpdaterCopy", false, "\\common\\Update\\Updater", Bytes::SignedProgram, Listing::WithItsHash, true,
                  Kind::UpdaterCopy, "/common/Update/TempUpdate/Updater"},
        PolicyRow{"UpdaterCopyAsListedShellScript", false, "\\common\\Update\\Updater", Bytes::ShellScript,
                  Listing::WithItsHash, false, Kind::UpdaterCopy, "/common/Update/TempUpdate/Updater"},
        PolicyRow{"UpdaterCopyAsUnlistedShellScript", false, "\\common\\Update\\Updater", Bytes::ShellScript,
                  Listing::NoList, false, Kind::UpdaterCopy, "/common/Update/TempUpdate/Updater"},
        PolicyRow{"UpdaterCopyUnlisted", false, "\\common\\Update\\Updater", Bytes::SignedProgram, Listing::Not, false,
                  Kind::UpdaterCopy, "/common/Update/TempUpdate/Updater"},
        PolicyRow{"UpdaterInOtherCase", false, "\\common\\Update\\updater", Bytes::SignedProgram, Listing::WithItsHash,
                  false, Kind::Data, ""},
        PolicyRow{"AcceptedKey", false, "\\common\\Update\\Signers\\evil.pem", Bytes::Data, Listing::WithItsHash, false,
                  Kind::Data, ""},
        PolicyRow{"OtherFileOfTheUpdateFolder", false, "\\Common\\update\\notes.txt", Bytes::Data,
                  Listing::WithItsHash, false, Kind::Data, ""},
        PolicyRow{"PathUpwards", false, "\\plugin\\..\\..\\a.txt", Bytes::Data, Listing::WithItsHash, false,
                  Kind::Data, ""},
        PolicyRow{"FallbackData", true, "\\plugin\\a.txt", Bytes::Data, Listing::WithItsHash, true, Kind::Data,
                  "/plugin/a.txt"},
        PolicyRow{"FallbackUpdaterCopy", true, "\\Updater", Bytes::SignedProgram, Listing::WithItsHash, true,
                  Kind::UpdaterCopy, "/TempUpdate/Updater"},
        PolicyRow{"FallbackAcceptedKey", true, "\\Signers\\evil.pem", Bytes::Data, Listing::WithItsHash, false,
                  Kind::Data, ""},
        PolicyRow{"FallbackConfiguration", true, "\\updateconfig.XML", Bytes::Data, Listing::WithItsHash, false,
                  Kind::Data, ""},
        PolicyRow{"FallbackManifest", true, "\\settings.ini", Bytes::Data, Listing::WithItsHash, false, Kind::Data, ""},
        PolicyRow{"FallbackAcceptedList", true, "\\CodeList.sig", Bytes::Data, Listing::WithItsHash, false, Kind::Data,
                  ""},
        PolicyRow{"FallbackWorkFolder", true, "\\TempUpdate\\Updater", Bytes::SignedProgram, Listing::WithItsHash,
                  false, Kind::Data, ""}),
    kelto::testing::CaseName());

// A link inside the tree to the updater's keys is no way in.
TEST(ItemPolicy, RefusesAPlaceThatALinkLeadsToTheKeys)
{
    // This uses the layout with the updater in the root. The policy has no list, which place()
    // does not need.
    TempDir dir;
    const std::string root = dir.file("X");
    fs::create_directories(root + "/Signers");
    fs::create_directories(root + "/plugin");
    // As text, /plugin/keys/evil.pem lies in an ordinary folder; only following the link shows
    // that it ends in /Signers.
    fs::create_directory_symlink(root + "/Signers", root + "/plugin/keys");
    const ItemPolicy policy(QString::fromStdString(root), QString::fromStdString(root + "/Updater"),
                            QString::fromStdString(root + "/TempUpdate"), QString::fromStdString(root + "/Signers"),
                            nullptr);
    EXPECT_FALSE(policy.place(QStringLiteral("\\plugin\\keys\\evil.pem")).admitted);
    // The same file name without the link is admitted, so the refusal above comes from where the
    // link leads.
    EXPECT_TRUE(policy.place(QStringLiteral("\\plugin\\evil.pem")).admitted);
}

} // namespace
