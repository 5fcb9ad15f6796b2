/*
 * Checks how the Windows and system folders follow from environment variables. Each row applies
 * its variables through a scoped guard, then compares both folders. An explicit setting wins, then
 * XDG_DATA_HOME, then HOME.
 */
#include "platform/win/UserFolders.h"

#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace kelto::win {
namespace {

using kelto::testing::operator<<;
using kelto::testing::ScopedEnvironment;

struct FolderRow {
    std::string name;
    ScopedEnvironment::Values environment;
    std::string windows;
    std::string system;
};

class WindowsFolders : public ::testing::TestWithParam<FolderRow> {};

TEST_P(WindowsFolders, ComeFromTheSettings)
{
    const ScopedEnvironment environment(GetParam().environment);
    EXPECT_EQ(windowsDir(), GetParam().windows);
    EXPECT_EQ(systemDir(), GetParam().system);
}

const ScopedEnvironment::Values kDefaults = {
    {"KELTO_WINDOWS_DIR", std::nullopt}, {"KELTO_SYSTEM_DIR", std::nullopt}, {"XDG_DATA_HOME", "/data"}};

ScopedEnvironment::Values with(ScopedEnvironment::Values changes)
{
    // insert skips keys that are already present, so the row's changes win and the defaults only
    // fill the gaps: {KELTO_WINDOWS_DIR=/w} keeps "/w" and gains the other two entries.
    changes.insert(kDefaults.begin(), kDefaults.end());
    return changes;
}

// A configured folder comes back exactly as written, so "/w" gains no separator, yet the derived
// system folder has exactly one before "system32" for both "/w" and "/w/". Empty text must give
// the same result as std::nullopt.
INSTANTIATE_TEST_SUITE_P(
    Settings, WindowsFolders,
    ::testing::Values(
        FolderRow{"DefaultsInTheDataFolder", kDefaults, "/data/KeltoPlatform/windows/",
                  "/data/KeltoPlatform/windows/system32/"},
        FolderRow{"DataFolderUnset", with({{"XDG_DATA_HOME", std::nullopt}, {"HOME", "/home/u"}}),
                  "/home/u/.local/share/KeltoPlatform/windows/", "/home/u/.local/share/KeltoPlatform/windows/system32/"},
        FolderRow{"WindowsFolderSetWithoutSeparator", with({{"KELTO_WINDOWS_DIR", "/w"}}), "/w", "/w/system32/"},
        FolderRow{"WindowsFolderSetWithSeparator", with({{"KELTO_WINDOWS_DIR", "/w/"}}), "/w/", "/w/system32/"},
        FolderRow{"BothSet", with({{"KELTO_WINDOWS_DIR", "/w"}, {"KELTO_SYSTEM_DIR", "/s"}}), "/w", "/s"},
        FolderRow{"EmptyCountsAsUnset", with({{"KELTO_WINDOWS_DIR", ""}, {"KELTO_SYSTEM_DIR", ""}}),
                  "/data/KeltoPlatform/windows/", "/data/KeltoPlatform/windows/system32/"}),
    kelto::testing::CaseName());

} // namespace
} // namespace kelto::win
