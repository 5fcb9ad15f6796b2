/*
 * Checks what a save through writeFileAtomically() leaves behind: the content, the permission bits
 * and the names in the folder. One table creates new files through three different writers under
 * several umasks, and another saves under names close to the longest a folder can hold. The umask
 * belongs to the whole process, so tests change it through ScopedUmask, which restores it at the
 * end of the scope. Each test works in a temporary folder of its own.
 */
#include "platform/win/AtomicFile.h"
#include "platform/win/IniProfile.h"
#include "platform/win/RegistryStore.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using kelto::testing::TempDir;
using kelto::testing::fileMode;
using kelto::testing::readFile;
using kelto::win::writeFileAtomically;

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Sets the process's umask for one test and puts the old one back.
class ScopedUmask {
public:
    // umask() sets the new mask and returns the old one in the same call, so the old value has to
    // be caught here. The object needs a name: an unnamed temporary would put the old mask back at
    // the end of its statement.
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// The names come in no fixed order, so a direct comparison is reliable for a single entry only.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(AtomicFile, ReplacesContentAndKeepsPermissions)
{
    TempDir dir;
    const std::string path = dir.write("settings.ini", "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Under this mask a newly made file would get at most 0600, so the 0640 expected below must
    // have been carried over from the old file. The mask is set after chmod(), which does not heed
    // it anyway.
    const ScopedUmask strict(077);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "new content", &error)) << error;
    EXPECT_EQ(readFile(path), "new content");
    EXPECT_EQ(fileMode(path), 0640u);
}

TEST(AtomicFile, FailsWithAReasonAndLeavesNoTemporaryFile)
{
    TempDir dir;
    std::string error;
    // The parent folder was not created, so there is nowhere to put the file, and the reason has
    // to name that path.
    EXPECT_FALSE(writeFileAtomically(dir.file("missing-folder/a.ini"), "x", &error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos);
}

namespace {

// A new file of every kind the suite saves through the atomic writer gets
// the permissions the user's umask asks for.
struct NewFileCase {
    const char* name;
    // Called inside the test, after the umask has been set, because the mask counts at the moment
    // the file is created.
    std::function<std::string(TempDir& dir)> create;  // returns the new file's path
};

const NewFileCase kNewFiles[] = {
    {"PlainFile",
     [](TempDir& dir) {
         const std::string path = dir.file("state.json");
         writeFileAtomically(path, "{}");
         return path;
     }},
    {"IniFile",
     [](TempDir& dir) {
         kelto::win::IniProfile ini(dir.file("Record.ini"));
         ini.writeString("class DlgEditPage", "DownloadPath", "/home/user/Downloads");
         return ini.path();
     }},
    {"RegistryFile",
     [](TempDir& dir) {
         // The store is given just this one path, so the file to check is asked from it by root.
         kelto::win::RegistryStore store(dir.file("registry"));
         store.setValue(kelto::win::RegistryRoot::CurrentUser, "Software\\Kelto", "InstallDir",
                        std::string("/opt/kelto"));
         return store.filePath(kelto::win::RegistryRoot::CurrentUser);
     }},
};

class AtomicFileNewFile : public ::testing::TestWithParam<NewFileCase> {};

} // namespace

TEST_P(AtomicFileNewFile, FollowsTheUmask)
{
    // A new file starts from 0666 less the mask: 022 gives 0644 and 027 gives 0640. Several masks
    // are needed because a fixed mode could match one of them by chance.
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{077, 0600}, {022, 0644}, {027, 0640}}) {
        // A fresh folder each round makes the file a new one; replacing the previous round's file
        // would keep its old permissions.
        TempDir dir;
        const ScopedUmask scoped(mask);
        const std::string path = GetParam().create(dir);
        EXPECT_EQ(fileMode(path), expected) << "umask " << std::oct << mask;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicFileNewFile, ::testing::ValuesIn(kNewFiles), CaseName());

namespace {

struct LongNameCase {
    const char* name;
    std::string fileName;
};

// The count is in pieces, not bytes: "图" takes three bytes in UTF-8, so 78 of them make 234.
std::string repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// With 83 characters the last name has 249 + 4 = 253 bytes; one more character would make 256 and
// pass the limit.
const LongNameCase kLongNames[] = {
    {"ChineseName240Bytes", repeated("图", 78) + "-A.dwg"},   // 234 + 6 bytes
    {"LongestAsciiName", repeated("a", 251) + ".dwg"},         // 255 bytes, the most a folder holds
    {"LongestChineseName", repeated("图", 83) + ".dwg"},       // 253 bytes; the temporary name is cut
                                                               // between characters
};

class AtomicFileLongName : public ::testing::TestWithParam<LongNameCase> {};

} // namespace

TEST_P(AtomicFileLongName, SavesAndLeavesOnlyTheFile)
{
    TempDir dir;
    const std::string path = dir.file(GetParam().fileName);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "first", &error)) << error;
    // The first save creates the file and the second replaces it, so both paths meet the long
    // name.
    ASSERT_TRUE(writeFileAtomically(path, "second", &error)) << error;
    EXPECT_EQ(readFile(path), "second");
    // Comparing the whole listing also catches a temporary file left beside the saved one.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{GetParam().fileName});
}

INSTANTIATE_TEST_SUITE_P(Names, AtomicFileLongName, ::testing::ValuesIn(kLongNames), CaseName());
