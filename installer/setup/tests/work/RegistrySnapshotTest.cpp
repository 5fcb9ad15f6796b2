// Taking back what one registration changed in the registry store, while
// another program writes in the same store: the registration's changes go,
// the other program's stay.
#include "installer/setup/work/RegistrySnapshot.h"
#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using kelto::win::RegistryData;
using kelto::win::RegistryRoot;
using kelto::win::RegistryStatus;
using kelto::win::RegistryStore;

namespace {

// The keys in keysThere are looked up below the machine root alone. A row about the user root can
// check values but has to leave that list empty.
constexpr RegistryRoot kMachineRoot = RegistryRoot::LocalMachine;
constexpr RegistryRoot kUserRoot = RegistryRoot::CurrentUser;

using Change = std::function<void(RegistryStore&)>;

// One story in three steps, run in the order of the fields, with a snapshot taken between each
// two. The last two fields say what the store must hold after the take-back.
struct RegistrationCase {
    // Also used as the name of the test, so it has to be unique and made of letters and digits.
    const char* name;
    Change earlier;       // the store before the registration
    Change registration;  // what the module does
    Change meanwhile;     // another program, after the module ran
    // What each value is after the take-back: "<missing>" when it is gone.
    std::vector<std::tuple<RegistryRoot, std::string, std::string, std::string>> expected;
    // Key paths, with true for a key that must still exist and false for one that must be gone.
    std::vector<std::pair<std::string, bool>> keysThere;
};

// A function that does nothing, for rows that skip a step. An empty std::function would not do,
// since calling it throws.
const Change kUnchanged = [](RegistryStore&) {};

// Gives any outcome as a text, so one comparison covers them all. A read that is not Ok gives
// "<missing>", and a value of another type gives "<not text>"; neither can be mistaken for the
// "old", "mod" and "other" that the rows write.
std::string textOf(RegistryStore& store, RegistryRoot root, const std::string& key, const std::string& name)
{
    RegistryData data;
    if (store.readValue(root, key, name, data) != RegistryStatus::Ok)
        return "<missing>";
    const auto* text = std::get_if<std::string>(&data);
    return text ? *text : "<not text>";
}

// The variable is set before the store is made. RegistrySnapshot is given no store, so the
// environment is what leads it to the same temporary registry.
class RegistrySnapshotTest : public ::testing::TestWithParam<RegistrationCase> {
protected:
    kelto::testing::TempDir dir;
    kelto::testing::ScopedEnvironment environment{{{"KELTO_REGISTRY_DIR", dir.file("registry")}}};
    RegistryStore store;
};

TEST_P(RegistrySnapshotTest, TakesBackOnlyTheRegistrationsChanges)
{
    const RegistrationCase& row = GetParam();
    row.earlier(store);
    // Taken after the earlier state is written. Otherwise those values would count as changes of
    // the registration and be taken back with them.
    const auto before = RegistrySnapshot::take();
    // Both snapshots are dereferenced below, so a failed one has to end the test here.
    ASSERT_TRUE(before);
    row.registration(store);
    // Taken before the other program writes. That is how later changes are told apart: if this
    // snapshot has "mod" for v and the store now has "other", the value is no longer the
    // registration's and stays.
    const auto after = RegistrySnapshot::take();
    ASSERT_TRUE(after);
    row.meanwhile(store);
    // The list must be empty even in rows where another program's value is kept: leaving that
    // value alone does not count as a failure.
    EXPECT_EQ(RegistrySnapshot::takeBack(*before, *after), QStringList());
    for (const auto& [root, key, name, text] : row.expected)
        EXPECT_EQ(textOf(store, root, key, name), text) << key << ":" << name;
    // keyExists answers with a status, so the key counts as present when that is Ok.
    for (const auto& [key, there] : row.keysThere)
        EXPECT_EQ(store.keyExists(kMachineRoot, key) == RegistryStatus::Ok, there) << key;
}

// Written with its own members because the fixture above takes a parameter. A store file that
// cannot be parsed must give no snapshot at all, not an empty one: compared with an empty one,
// every value would look new.
TEST(RegistrySnapshotDamage, ADamagedStoreFileIsNamed)
{
    kelto::testing::TempDir dir;
    kelto::testing::ScopedEnvironment environment{{{"KELTO_REGISTRY_DIR", dir.file("registry")}}};
    dir.write("registry/HKLM.json", "{not a registry");
    QString error;
    EXPECT_FALSE(RegistrySnapshot::take(&error));
    // The message has to begin with the full path of the file, so the user can tell which one is
    // damaged.
    EXPECT_TRUE(error.startsWith(QString::fromStdString(dir.file("registry/HKLM.json")))) << error.toStdString();
}

// In the first row SOFTWARE exists beforehand and stays, while Mod and Sub were made by the
// registration and both go. A key made by the registration also stays once another program has put
// a value in it: in the row with v and w, v goes, w stays and so does the key. In the last row
// "software\KEY" and "NAME" reach the value first written as "SOFTWARE\Key" and "Name", so reading
// it by its first spelling must give "old" again.
INSTANTIATE_TEST_SUITE_P(
    Registrations, RegistrySnapshotTest,
    ::testing::Values(
        RegistrationCase{"AValueInANewKeyGoesWithTheKey",
                         [](RegistryStore& s) { s.createKey(kMachineRoot, "SOFTWARE"); },
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "SOFTWARE\\Mod\\Sub", "v", std::string("mod")); },
                         kUnchanged,
                         {{kMachineRoot, "SOFTWARE\\Mod\\Sub", "v", "<missing>"}},
                         {{"SOFTWARE\\Mod", false}, {"SOFTWARE", true}}},
        RegistrationCase{"AnOverwrittenValueGetsItsEarlierData",
                         [](RegistryStore& s) { s.setValue(kUserRoot, "SOFTWARE\\K", "v", std::string("old")); },
                         [](RegistryStore& s) { s.setValue(kUserRoot, "SOFTWARE\\K", "v", std::string("mod")); },
                         kUnchanged,
                         {{kUserRoot, "SOFTWARE\\K", "v", "old"}},
                         {}},
        RegistrationCase{"ADeletedValueComesBack",
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "SOFTWARE\\K", "v", std::string("old")); },
                         [](RegistryStore& s) { s.deleteValue(kMachineRoot, "SOFTWARE\\K", "v"); },
                         kUnchanged,
                         {{kMachineRoot, "SOFTWARE\\K", "v", "old"}},
                         {}},
        RegistrationCase{"ADeletedEmptyKeyComesBack",
                         [](RegistryStore& s) { s.createKey(kMachineRoot, "SOFTWARE\\K\\Empty"); },
                         [](RegistryStore& s) { s.deleteKey(kMachineRoot, "SOFTWARE\\K\\Empty"); },
                         kUnchanged,
                         {},
                         {{"SOFTWARE\\K\\Empty", true}}},
        RegistrationCase{"AValueAnotherProgramChangedLaterStaysTheirs", kUnchanged,
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "SOFTWARE\\K", "v", std::string("mod")); },
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "SOFTWARE\\K", "v", std::string("other")); },
                         {{kMachineRoot, "SOFTWARE\\K", "v", "other"}},
                         {{"SOFTWARE\\K", true}}},
        RegistrationCase{"AKeyAnotherProgramWroteInStaysWithTheirValueOnly", kUnchanged,
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "SOFTWARE\\K", "v", std::string("mod")); },
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "SOFTWARE\\K", "w", std::string("other")); },
                         {{kMachineRoot, "SOFTWARE\\K", "v", "<missing>"}, {kMachineRoot, "SOFTWARE\\K", "w", "other"}},
                         {{"SOFTWARE\\K", true}}},
        RegistrationCase{"NamesCompareWithoutCase",
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "SOFTWARE\\Key", "Name", std::string("old")); },
                         [](RegistryStore& s) { s.setValue(kMachineRoot, "software\\KEY", "NAME", std::string("mod")); },
                         kUnchanged,
                         {{kMachineRoot, "SOFTWARE\\Key", "Name", "old"}},
                         {}}),
    [](const ::testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.name); });

} // namespace
