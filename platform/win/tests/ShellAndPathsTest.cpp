/*
 * Checks opening a target through an external program, finding files whose names differ only in
 * case, and what the running program reports about its own path and version. The opener tests
 * point KELTO_OPEN_COMMAND at a script or at a missing path, and read what the script received
 * from a file it leaves in a temporary folder. The path tests build a real directory tree, so they
 * need a file system that tells upper and lower case apart.
 */
#include "platform/win/ModulePath.h"
#include "platform/win/PathResolver.h"
#include "platform/win/Process.h"
#include "platform/win/ShellOpen.h"
#include "platform/win/VersionInfo.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <KeltoVersion.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelto::win;
using kelto::testing::TempDir;
using kelto::testing::readFile;
using kelto::testing::waitUntil;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value)
        : m_name(name)
    {
        // The old value is copied before setenv runs, since setenv may invalidate the pointer
        // getenv returned. An unset variable leaves m_old empty, which the destructor keeps apart
        // from a variable set to empty text.
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(ShellOpen, HandsTheTargetToTheConfiguredOpenerAsOneArgument)
{
    TempDir dir;
    // The script prints the argument count and then each argument, each followed by a bar, so one
    // argument "x" gives "1|x|". Renaming the finished file means the waiting test cannot read a
    // half-written one.
    const std::string opener = dir.write("opener", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/opened.tmp\"\n"
                                                   "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    ScopedEnvironment command("KELTO_OPEN_COMMAND", opener);

    struct Case { const char* target; const char* received; };
    // Spaces, semicolons and ampersands must arrive unchanged, as no shell may split the target. A
    // leading dash gains "./" so that the opener cannot take the name for an option.
    const Case cases[] = {
        {"/drawings/A 1; rm -rf x.pdf", "1|/drawings/A 1; rm -rf x.pdf|"},
        {"--help.pdf", "1|./--help.pdf|"},
        {"https://example.invalid/a?b=c&d", "1|https://example.invalid/a?b=c&d|"},
    };
    for (const Case& c : cases) {
        // Without this, the wait below would be met at once by the previous case's file.
        std::filesystem::remove(dir.file("opened"));
        std::string error;
        ASSERT_TRUE(shellOpen(c.target, &error)) << error;
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir.file("opened")); }));
        EXPECT_EQ(readFile(dir.file("opened")), c.received);
    }
}

TEST(ShellOpen, AnOpenerThatCannotStartIsAnError)
{
    ScopedEnvironment command("KELTO_OPEN_COMMAND", "/nonexistent/opener");
    std::string error;
    EXPECT_FALSE(shellOpen("/tmp/a.pdf", &error));
    EXPECT_NE(error.find("/nonexistent/opener"), std::string::npos) << error;
    EXPECT_FALSE(shellOpen("", &error));
}

TEST(PathResolver, FindsFixedNamesSpelledInAnotherCase)
{
    TempDir dir;
    dir.write("bin/Log/today.txt", "");
    dir.write("Local/Local.xml", "");
    dir.write("both/Setting/a", "");
    dir.write("both/setting/b", "");
    const std::string root = dir.path();

    struct Case { std::string asked; std::string found; };
    // An exact match wins over one in another case, as "both/setting/b" shows. Backslashes count
    // as separators, and a trailing one comes back as a slash. From the first name that does not
    // exist, the rest stays as asked: "bin/log/new/File.dmp" only has "log" corrected.
    const Case cases[] = {
        {root + "/bin/log/today.txt", root + "/bin/Log/today.txt"},
        {root + "\\BIN\\LOG\\", root + "/bin/Log/"},
        {root + "/local\\local.xml", root + "/Local/Local.xml"},
        {root + "/both/setting/b", root + "/both/setting/b"},
        {root + "/both/SETTING/a", root + "/both/Setting/a"},
        {root + "/bin/log/new/File.dmp", root + "/bin/Log/new/File.dmp"},
        {root + "/Missing/log", root + "/Missing/log"},
        {root + "/bin/Log/../log/today.txt", root + "/bin/Log/../Log/today.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvePathIgnoringCase(c.asked), c.found) << c.asked;
}

TEST(ProgramInfo, ModulePathAndVersionDescribeTheRunningProgram)
{
    const std::string program = currentExecutablePath();
    EXPECT_EQ(modulePath(reinterpret_cast<const void*>(&currentExecutablePath)), program);
    EXPECT_NE(modulePath(reinterpret_cast<const void*>(&::getpid)).find("libc.so"), std::string::npos);
    EXPECT_EQ(modulePath(nullptr), "");

    const VersionInfo version = programVersion();
    EXPECT_EQ(version.productName, "KeltoPlatform");
    EXPECT_EQ(version.programName, "platform_win_tests");
    EXPECT_EQ(version.version, KELTO_VERSION_STRING);
    // Rebuilding the text from the three numbers also proves that it has no suffix and no leading
    // zeros.
    EXPECT_EQ(version.version, std::to_string(version.major) + "." + std::to_string(version.minor) + "."
                                   + std::to_string(version.patch));
}
