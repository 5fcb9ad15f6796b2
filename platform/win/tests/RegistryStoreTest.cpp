/*
 * Tests RegistryStore, which keeps each root's keys and typed values in a JSON file, against a
 * temporary folder. The fixture's helpers report a failed call themselves, so the tests can
 * compare plain results. Some tests go behind the store's back and write HKLM.json directly, which
 * works because the store notices the new content on its next call. The tests cover name matching,
 * order, depth limits, damaged files and writes from two processes, and they check that a refused
 * change leaves the file as it was.
 */
#include "platform/win/RegistryStore.h"
#include "platform/win/tests/RegistryRoots.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <variant>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelto::win;
using kelto::testing::TempDir;
using kelto::testing::readFile;

namespace {

const std::string kPlatformKey = "SOFTWARE\\MerrowKelto\\KeltoPlatform";

class RegistryStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because its path comes from it.
    RegistryStore store{dir.file("registry")};

    void set(const std::string& key, const std::string& name, const RegistryData& data)
    {
        std::string error;
        // An ASSERT leaves just this helper; the test that called it goes on with the failure
        // recorded.
        ASSERT_EQ(store.setValue(HKLM, key, name, data, &error), RegistryStatus::Ok) << error;
    }
    RegistryData read(RegistryRoot root, const std::string& key, const std::string& name)
    {
        RegistryData data;
        std::string error;
        // On failure this records the error and returns whatever data holds, so the caller's
        // comparison may fail as well.
        EXPECT_EQ(store.readValue(root, key, name, data, &error), RegistryStatus::Ok) << error;
        return data;
    }
    std::vector<std::string> subkeys(const std::string& key)
    {
        std::vector<std::string> names;
        EXPECT_EQ(store.subkeyNames(HKLM, key, names), RegistryStatus::Ok);
        return names;
    }
    std::vector<std::string> values(const std::string& key)
    {
        std::vector<std::string> names;
        EXPECT_EQ(store.valueNames(HKLM, key, names), RegistryStatus::Ok);
        return names;
    }
};

} // namespace

TEST_F(RegistryStoreTest, KeysAreCreatedFoundAndDeletedIgnoringCase)
{
    // Slashes and backslashes both separate levels, and missing parents are created.
    ASSERT_EQ(store.createKey(HKLM, "SOFTWARE/MerrowKelto\\KeltoAcad\\KeltoAcad2018"), RegistryStatus::Ok);
    // The lower-case path finds the existing keys instead of creating new ones; the listing below
    // still shows the first spelling.
    ASSERT_EQ(store.createKey(HKLM, "software\\merrowkelto\\KeltoPlatform"), RegistryStatus::Ok);
    ASSERT_EQ(store.createKey(HKLM, "software\\merrowkelto\\alpha"), RegistryStatus::Ok);
    // A trailing backslash is ignored.
    EXPECT_EQ(store.keyExists(HKLM, "Software\\MERROWKELTO\\keltoacad\\KELTOACAD2018\\"), RegistryStatus::Ok);
    EXPECT_EQ(store.keyExists(HKLM, "SOFTWARE\\MerrowKelto\\Missing"), RegistryStatus::NotFound);
    // The roots are separate: a key in HKLM does not show up in HKCU.
    EXPECT_EQ(store.keyExists(HKCU, "SOFTWARE"), RegistryStatus::NotFound);
    // Spelling of creation, listed in case-insensitive order.
    EXPECT_EQ(subkeys(""), (std::vector<std::string>{"SOFTWARE"}));
    // Plain byte order would put "KeltoAcad" before "alpha", as capitals sort first, and creation
    // order would put "alpha" last.
    EXPECT_EQ(subkeys("SOFTWARE\\MerrowKelto"), (std::vector<std::string>{"alpha", "KeltoAcad", "KeltoPlatform"}));

    std::string error;
    // The key still has a subkey, which goes with it.
    ASSERT_EQ(store.deleteKey(HKLM, "software\\MerrowKelto\\KELTOACAD", &error), RegistryStatus::Ok) << error;
    EXPECT_EQ(store.keyExists(HKLM, "SOFTWARE\\MerrowKelto\\KeltoAcad\\KeltoAcad2018"), RegistryStatus::NotFound);
    EXPECT_EQ(subkeys("SOFTWARE\\MerrowKelto"), (std::vector<std::string>{"alpha", "KeltoPlatform"}));
    EXPECT_EQ(store.deleteKey(HKLM, "SOFTWARE\\MerrowKelto\\KeltoAcad", &error), RegistryStatus::NotFound);
    // The empty path means the root itself, which can't be deleted. This is Failed, not NotFound,
    // because the root exists.
    EXPECT_EQ(store.deleteKey(HKLM, "", &error), RegistryStatus::Failed);
}

TEST_F(RegistryStoreTest, TypedValuesAreKeptAndEnumeratedInCreationOrder)
{
    set(kPlatformKey, "InstallDir", std::string("/opt/kelto/common/platform"));
    set(kPlatformKey, "Count", std::uint32_t{4294967295u});
    set(kPlatformKey, "Paths", std::vector<std::string>{"a", "", "路径"});
    set(kPlatformKey, "", std::string("default value"));
    set("SOFTWARE\\merrowkelto\\keltoplatform", "installdir", std::string("/new"));

    // The last set used other spellings of the key and the value, and replaced the old text rather
    // than adding a second value.
    EXPECT_EQ(read(HKLM, kPlatformKey, "INSTALLDIR"), RegistryData(std::string("/new")));
    // The largest 32-bit number must come back unsigned and whole.
    EXPECT_EQ(read(HKLM, kPlatformKey, "count"), RegistryData(std::uint32_t{4294967295u}));
    // An empty entry in the middle must not end the list, and text beyond ASCII must survive.
    EXPECT_EQ(read(HKLM, kPlatformKey, "Paths"), RegistryData(std::vector<std::string>{"a", "", "路径"}));
    EXPECT_EQ(read(HKLM, kPlatformKey, ""), RegistryData(std::string("default value")));
    // Unlike subkeys, values are not sorted. A replaced value keeps its place and its first
    // spelling, and the unnamed default value is listed as an empty name.
    EXPECT_EQ(values(kPlatformKey), (std::vector<std::string>{"InstallDir", "Count", "Paths", ""}));

    RegistryData data;
    std::string error;
    EXPECT_EQ(store.readValue(HKLM, kPlatformKey, "Missing", data, &error), RegistryStatus::NotFound);
    EXPECT_NE(error.find("Missing"), std::string::npos);
    // A missing key gives the same status as a missing value. The error argument may be left out.
    EXPECT_EQ(store.readValue(HKLM, "SOFTWARE\\Nothing", "InstallDir", data), RegistryStatus::NotFound);
    EXPECT_EQ(store.readValue(HKCU, kPlatformKey, "InstallDir", data), RegistryStatus::NotFound);

    EXPECT_EQ(store.deleteValue(HKLM, kPlatformKey, "COUNT"), RegistryStatus::Ok);
    EXPECT_EQ(store.deleteValue(HKLM, kPlatformKey, "Count"), RegistryStatus::NotFound);
    // Deleting from the middle keeps the order of the rest.
    EXPECT_EQ(values(kPlatformKey), (std::vector<std::string>{"InstallDir", "Paths", ""}));
}

TEST_F(RegistryStoreTest, ClearingAKeyEmptiesItAndKeepsIt)
{
    set("SOFTWARE\\MerrowKelto", "InstallDir", std::string("/opt"));
    set("SOFTWARE\\MerrowKelto\\KeltoPlatform", "InstallDir", std::string("/opt/platform"));
    set("SOFTWARE\\Other", "Kept", std::uint32_t{1});
    // Clearing takes the key's values and its subkeys but not the key, and does not create a key
    // that is missing.
    ASSERT_EQ(store.clearKey(HKLM, "software\\merrowkelto"), RegistryStatus::Ok);
    EXPECT_EQ(store.keyExists(HKLM, "SOFTWARE\\MerrowKelto"), RegistryStatus::Ok);
    EXPECT_TRUE(subkeys("SOFTWARE\\MerrowKelto").empty());
    EXPECT_TRUE(values("SOFTWARE\\MerrowKelto").empty());
    // A neighbour of the cleared key keeps its values.
    EXPECT_EQ(read(HKLM, "SOFTWARE\\Other", "Kept"), RegistryData(std::uint32_t{1}));
    EXPECT_EQ(store.clearKey(HKLM, "SOFTWARE\\Missing"), RegistryStatus::NotFound);
}

TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kValuesEach = 100;
    std::vector<pid_t> writers;
    for (const char* prefix : {"first", "second"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A store of its own makes the child act like a separate program; the two share
            // nothing but the files.
            RegistryStore own(store.folder());
            bool ok = true;
            for (int i = 0; i < kValuesEach; ++i)
                ok = ok && own.setValue(HKLM, kPlatformKey, prefix + std::to_string(i), std::uint32_t(i)) == RegistryStatus::Ok;
            // _exit ends the child without running the destructors of its copied fixture, which
            // share the parent's folder.
            _exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        // Both writers must have ended before the values are counted.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 2 * 100 = 200. If one process wrote back a copy read before the other's change, some would
    // be missing.
    EXPECT_EQ(values(kPlatformKey).size(), 2u * kValuesEach);
    EXPECT_EQ(read(HKLM, kPlatformKey, "second99"), RegistryData(std::uint32_t{99}));
}

TEST_F(RegistryStoreTest, ADamagedFileIsReportedAndNeverOverwritten)
{
    // The cases range from broken JSON to valid JSON of the wrong shape: a negative dword, an
    // unknown type, a key without its "keys" list, another format number, an array as the root.
    // The second passes its length of 7 because it starts with a zero byte. The last two nest very
    // deeply, one unclosed and one balanced, and must give an error rather than exhaust the stack.
    const std::string damaged[] = {
        "{\"format\": 1, \"root\": {\"name\": \"\", \"values\": [",
        std::string("\x00\xff junk", 7),
        "{\"format\": 1, \"root\": {\"name\": \"\", \"values\": [{\"name\": \"A\", \"type\": \"dword\", \"data\": -1}], \"keys\": []}}",
        "{\"format\": 1, \"root\": {\"name\": \"\", \"values\": [{\"name\": \"A\", \"type\": \"binary\", \"data\": \"\"}], \"keys\": []}}",
        "{\"format\": 1, \"root\": {\"name\": \"\", \"values\": [], \"keys\": [{\"name\": \"K\", \"values\": []}]}}",
        "{\"format\": 2, \"root\": {}}",
        "[]",
        std::string(1 << 20, '['),
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& content : damaged) {
        // Replaces the file under the open store, so each round also relies on the store reading
        // it afresh.
        dir.write("registry/HKLM.json", content);
        RegistryData data;
        std::string error;
        EXPECT_EQ(store.readValue(HKLM, kPlatformKey, "InstallDir", data, &error), RegistryStatus::Failed);
        EXPECT_NE(error.find("HKLM.json is damaged"), std::string::npos) << error;
        // A write has to read the old content first. Starting from an empty registry instead would
        // wipe out data that might still be repaired by hand.
        EXPECT_EQ(store.setValue(HKLM, kPlatformKey, "InstallDir", std::string("/x"), &error), RegistryStatus::Failed);
        // Compared byte for byte: the refused write must not touch the file.
        EXPECT_EQ(readFile(store.filePath(HKLM)), content);
    }
    // The other roots are not affected.
    EXPECT_EQ(store.setValue(HKCU, "SOFTWARE", "A", std::string("b")), RegistryStatus::Ok);
}

namespace {

// A registry file whose keys nest `levels` deep below the root.
std::string fileWithKeysNested(std::size_t levels)
{
    std::string keys;
    for (std::size_t level = 0; level < levels; ++level)
        keys += "{\"name\": \"K\", \"values\": [], \"keys\": [";
    for (std::size_t level = 0; level < levels; ++level)
        keys += "]}";
    return "{\"format\": 1, \"root\": {\"name\": \"\", \"values\": [], \"keys\": [" + keys + "]}}";
}

// Gives the path to the deepest key of such a file: 3 levels make K\K\K. The smallest path is a
// single K, so levels starts at 1.
std::string keyOfLevels(std::size_t levels)
{
    std::string key = "K";
    for (std::size_t level = 1; level < levels; ++level)
        key += "\\K";
    return key;
}

} // namespace

TEST_F(RegistryStoreTest, KeysReachAsDeepAsWindowsAllowsAndNoDeeper)
{
    // The deepest key allowed must still take a value.
    const std::string deepest = keyOfLevels(RegistryKey::kMaxDepth);
    set(deepest, "Deep", std::string("yes"));
    EXPECT_EQ(std::get<std::string>(read(HKLM, deepest, "Deep")), "yes");

    std::string error;
    // One level more is refused. The message spells out the limit, so a change of kMaxDepth has to
    // be made in the text expected below too.
    EXPECT_EQ(store.createKey(HKLM, deepest + "\\K", &error), RegistryStatus::Failed);
    EXPECT_NE(error.find("deeper than 512 levels"), std::string::npos) << error;
    EXPECT_EQ(store.setValue(HKLM, deepest + "\\K", "A", std::string("b"), &error), RegistryStatus::Failed);
    // The refused calls left no key behind. Asking about a path that is too deep is an ordinary
    // NotFound.
    EXPECT_EQ(store.keyExists(HKLM, deepest + "\\K"), RegistryStatus::NotFound);

    // A file that holds deeper keys is damaged, not read in part.
    for (const std::size_t levels : {RegistryKey::kMaxDepth + 1, std::size_t(100000)}) {
        dir.write("registry/HKLM.json", fileWithKeysNested(levels));
        // K lies at the first level and could be found, but a file that breaks the limit anywhere
        // is refused as a whole.
        EXPECT_EQ(store.keyExists(HKLM, "K", &error), RegistryStatus::Failed);
        // The output is cut to 200 characters in case the message is very long.
        EXPECT_NE(error.find("HKLM.json is damaged"), std::string::npos) << error.substr(0, 200);
        EXPECT_NE(error.find("deeper than"), std::string::npos) << error.substr(0, 200);
    }
    // A file at exactly the limit loads, so reading and writing agree on where it lies.
    dir.write("registry/HKLM.json", fileWithKeysNested(RegistryKey::kMaxDepth));
    EXPECT_EQ(store.keyExists(HKLM, deepest), RegistryStatus::Ok);
}

TEST_F(RegistryStoreTest, TextThatIsNotUtf8IsRefusedAndTheFileKept)
{
    set(kPlatformKey, "InstallDir", std::string("/opt"));
    const std::string before = readFile(store.filePath(HKLM));
    std::string error;
    // The bytes FF and FE occur nowhere in UTF-8, and JSON text has to be Unicode, so such a value
    // can't be stored.
    EXPECT_EQ(store.setValue(HKLM, kPlatformKey, "Bad", std::string("\xff\xfe"), &error), RegistryStatus::Failed);
    EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
    // The check has to come before the file is written, or the earlier value would be at risk.
    EXPECT_EQ(readFile(store.filePath(HKLM)), before);
}

TEST(RegistryStoreFolder, ComesFromTheEnvironment)
{
    const char* saved = std::getenv("KELTO_REGISTRY_DIR");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // below.
    const std::string previous = saved ? saved : "";
    setenv("KELTO_REGISTRY_DIR", "/tmp/kelto-registry-here", 1);
    // This variable names the folder itself, so nothing is appended.
    EXPECT_EQ(RegistryStore::defaultFolder(), "/tmp/kelto-registry-here");
    // It has to be unset for the next check, as it would take precedence over XDG_CONFIG_HOME.
    unsetenv("KELTO_REGISTRY_DIR");
    setenv("XDG_CONFIG_HOME", "/tmp/config-home", 1);
    // XDG_CONFIG_HOME is shared by many programs, so here the platform's own subfolders are added.
    EXPECT_EQ(RegistryStore::defaultFolder(), "/tmp/config-home/KeltoPlatform/registry");
    unsetenv("XDG_CONFIG_HOME");
    // Puts back a folder chosen from outside for tests that run later in this process; if there
    // was none, the variable stays unset.
    if (saved)
        setenv("KELTO_REGISTRY_DIR", previous.c_str(), 1);
}
