/*
 * Takes text through protect() and back through unprotect(), and checks that anything altered or
 * foreign yields no text but a fitting reason. The fixture gives each test a new temporary folder
 * and a protector inside it, so a test starts without a key and the first protect() makes one. The
 * tests then change the blob, the key or the mode of the key file between the two calls.
 */
#include "platform/win/DataProtector.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace kelto::win;
using kelto::testing::TempDir;
using kelto::testing::fileMode;

namespace {

class DataProtectorTest : public ::testing::Test {
protected:
    // Must stay ahead of protector, whose initializer uses it: members are initialized in the
    // order of their declaration.
    TempDir dir;
    DataProtector protector{dir.file("config/KeltoPlatform")};

    // A failure is recorded with its reason and yields "", so the calling test carries on instead
    // of reading an empty optional.
    std::string protect(const std::string& plain)
    {
        std::string error;
        const auto blob = protector.protect(plain, &error);
        EXPECT_TRUE(blob) << error;
        return blob.value_or("");
    }
};

} // namespace

TEST_F(DataProtectorTest, ProtectedDataOpensAgainWithTheKeyMadeOnFirstUse)
{
    // Constructing the protector must not create the key file yet.
    EXPECT_FALSE(std::filesystem::exists(protector.keyFilePath()));
    // The length is given because the NUL after "pass" would otherwise end the string there.
    const std::string password("pass\0word with 中文", 22);
    const std::string blob = protect(password);
    EXPECT_EQ(blob.find("word"), std::string::npos);
    EXPECT_EQ(fileMode(protector.keyFilePath()), 0600u);
    EXPECT_EQ(fileMode(dir.file("config/KeltoPlatform")), 0700u);

    std::string error;
    EXPECT_EQ(protector.unprotect(blob, &error), password) << error;
    // Empty text is valid input: the result must hold "", which differs from the empty optional of
    // a failure.
    EXPECT_EQ(protector.unprotect(protect(""), &error), "") << error;
    // A fresh nonce each time: the same text never gives the same blob.
    EXPECT_NE(protect(password), blob);
    // Another object on the same folder uses the same key.
    EXPECT_EQ(DataProtector(dir.file("config/KeltoPlatform")).unprotect(blob), password);
}

TEST_F(DataProtectorTest, ChangedTruncatedOrForeignBlobsFailWithAReason)
{
    const std::string blob = protect("remembered password");
    struct Case { std::string name; std::string blob; std::string reason; };
    std::vector<Case> cases;
    // Byte 0 belongs to the marker at the start, so changing it makes the blob look like foreign
    // data. The other positions leave the marker whole and have to be caught as a change.
    for (const size_t at : {size_t{0}, size_t{5}, size_t{20}, blob.size() - 1}) {
        std::string changed = blob;
        // Flipping one bit guarantees that the byte differs, whatever its value was.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        cases.push_back({"byte " + std::to_string(at) + " changed", changed, at == 0 ? "not protected" : "changed"});
    }
    // Below 32 bytes a blob is reported as truncated; 31 tests the edge. A longer piece passes
    // that test and fails as changed.
    for (const size_t length : {size_t{0}, size_t{10}, size_t{31}, blob.size() - 1})
        cases.push_back({"cut to " + std::to_string(length), blob.substr(0, length), length < 32 ? "truncated" : "changed"});
    DataProtector other(dir.file("other"));
    // This blob is intact but made with the key of another folder, which must be told apart from
    // damage.
    cases.push_back({"another key", other.protect("remembered password").value_or(""), "another key"});

    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(protector.unprotect(c.blob, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(DataProtectorTest, AMissingOrExposedKeyIsRefused)
{
    std::string error;
    DataProtector fresh(dir.file("nobody"));
    // Starts with the marker and is longer than 32 bytes, so it gets as far as the search for a
    // key.
    EXPECT_FALSE(fresh.unprotect(std::string(40, 'x').replace(0, 4, "KPD1"), &error));
    EXPECT_NE(error.find("no data protection key"), std::string::npos) << error;
    // Opening must not make a key, since a new one could never open existing data.
    EXPECT_FALSE(std::filesystem::exists(fresh.keyFilePath()));

    const std::string blob = protect("secret");
    // The key itself stays the same, so the refusal can come only from the mode that lets others
    // read it.
    ASSERT_EQ(chmod(protector.keyFilePath().c_str(), 0644), 0);
    EXPECT_FALSE(protector.unprotect(blob, &error));
    EXPECT_NE(error.find("not a private file"), std::string::npos) << error;
}
