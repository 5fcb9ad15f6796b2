/*
 * Checks that HKCR is a view of SOFTWARE\Classes in HKLM and not a store of its own. Keys are
 * written under one root and read, listed or deleted under the other, then two processes write
 * through both names at once. Both tests also check that no HKCR.json appears, since a second file
 * would let the two names drift apart.
 */
#include "platform/win/RegistryStore.h"
#include "platform/win/tests/RegistryRoots.h"
#include "testing/ForkedChildren.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace kelto::win;
using kelto::testing::TempDir;

namespace {

const std::string kClassKey = "CLSID\\{57814ABF-87F6-4368-A947-DE0FAFD1E3C2}";
// Built from the constant above, which must stay defined first. Both strings name the same key,
// seen from HKLM and from HKCR.
const std::string kMachineClassKey = "SOFTWARE\\Classes\\" + kClassKey;

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class RegistryClassesRootTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because its path comes from it.
    RegistryStore store{dir.file("registry")};

    // Fails the test if the read fails, and gives an empty string for a value of another type. An
    // empty name asks for the key's default value.
    std::string readString(RegistryRoot root, const std::string& key, const std::string& name)
    {
        RegistryData data;
        std::string error;
        EXPECT_EQ(store.readValue(root, key, name, data, &error), RegistryStatus::Ok) << error;
        const auto* text = std::get_if<std::string>(&data);
        return text ? *text : std::string();
    }
};

} // namespace

TEST_F(RegistryClassesRootTest, AKeyWrittenUnderOneNameIsReadAndDeletedUnderTheOther)
{
    std::string error;
    // Missing parent keys are created on the way, down to SOFTWARE and Classes on the HKLM side.
    ASSERT_EQ(store.setValue(HKCR, kClassKey + "\\InprocServer32", "", std::string("/opt/addin.so"), &error),
              RegistryStatus::Ok) << error;
    // The lower-case path shows that the two names meet even when the spelling differs.
    EXPECT_EQ(readString(HKLM, "software\\classes\\clsid\\{57814abf-87f6-4368-a947-de0fafd1e3c2}\\InprocServer32", ""),
              "/opt/addin.so");

    ASSERT_EQ(store.setValue(HKLM, kMachineClassKey, "", std::string("QoxSldObj Class")), RegistryStatus::Ok);
    EXPECT_EQ(readString(HKCR, kClassKey, ""), "QoxSldObj Class");
    std::vector<std::string> names;
    ASSERT_EQ(store.subkeyNames(HKCR, "", names), RegistryStatus::Ok);
    // The root of the view lists what lies under Classes, not the top level of HKLM.
    EXPECT_EQ(names, (std::vector<std::string>{"CLSID"}));

    ASSERT_EQ(store.deleteKey(HKLM, kMachineClassKey + "\\InprocServer32"), RegistryStatus::Ok);
    EXPECT_EQ(store.keyExists(HKCR, kClassKey + "\\InprocServer32"), RegistryStatus::NotFound);
    ASSERT_EQ(store.deleteKey(HKCR, kClassKey), RegistryStatus::Ok);
    EXPECT_EQ(store.keyExists(HKLM, kMachineClassKey), RegistryStatus::NotFound);
    // Deleting the class leaves its parent key in place, though it is now empty.
    EXPECT_EQ(store.keyExists(HKLM, "SOFTWARE\\Classes\\CLSID"), RegistryStatus::Ok);

    // The view's own root is not a key that can go.
    EXPECT_EQ(store.deleteKey(HKCR, "", &error), RegistryStatus::Failed);
    EXPECT_EQ(store.keyExists(HKLM, "SOFTWARE\\Classes"), RegistryStatus::Ok);
    // One shared file means that one lock and one copy of the data can serve both names.
    EXPECT_EQ(store.filePath(HKCR), store.filePath(HKLM));
    EXPECT_FALSE(exists(dir.file("registry/HKCR.json")));
}

TEST_F(RegistryClassesRootTest, TwoProcessesWritingThroughBothNamesLoseNothing)
{
    constexpr int kValuesEach = 60;
    struct Writer {
        RegistryRoot root;
        std::string key;
        const char* prefix;
    };
    // The prefixes differ, so no writer overwrites a value of the other. The tasks refer to these
    // entries, which must outlive them.
    const Writer writers[] = {{HKCR, kClassKey, "view"}, {HKLM, kMachineClassKey, "machine"}};
    std::vector<std::function<bool()>> tasks;
    for (const Writer& writer : writers) {
        tasks.push_back([&] {
            // Each child opens its own store on the shared folder, as separate programs would.
            RegistryStore own(store.folder());
            bool ok = true;
            for (int i = 0; i < kValuesEach; ++i)
                ok = ok && own.setValue(writer.root, writer.key, writer.prefix + std::to_string(i),
                                        std::uint32_t(i)) == RegistryStatus::Ok;
            return ok;
        });
    }
    ASSERT_TRUE(kelto::testing::runInForkedChildren(tasks));
    std::vector<std::string> names;
    ASSERT_EQ(store.valueNames(HKCR, kClassKey, names), RegistryStatus::Ok);
    // 2 * 60 = 120 values. A writer that saved over the other's changes from an outdated copy
    // would leave fewer.
    EXPECT_EQ(names.size(), 2u * kValuesEach);
    EXPECT_FALSE(exists(dir.file("registry/HKCR.json")));
}
