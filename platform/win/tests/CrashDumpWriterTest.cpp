/*
 * Checks the names given to crash dumps and the dump written by a real crash. The name tests pass
 * fixed instants through dumpTimeAt() to formatDumpName(), so they depend on neither the clock nor
 * the time zone. The crash tests run crashWithDumpIn() in a child process through EXPECT_EXIT: it
 * installs the writer and then faults, while the parent matches the exit code and the error output
 * and can look into the folder afterwards.
 */
#include "platform/win/CrashDumpWriter.h"
#include "platform/win/DumpFileName.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>

using namespace kelto::win;
using kelto::testing::TempDir;
using kelto::testing::readFile;

namespace {

constexpr const char* kPattern = "%04d-%02d-%02d-%02d_%02d_%02d_%03d.dmp";

// The buffer is read only after success. A name from kPattern has 27 characters, so 64 bytes leave
// ample room.
std::string format(const char* pattern, const DumpTime& time)
{
    char name[64];
    return formatDumpName(name, sizeof name, pattern, time) ? std::string(name) : std::string("<refused>");
}

// The codes 3 and 4 tell a failed install and a write that did not fault apart from the expected
// 128 + 11 = 139.
[[noreturn]] void crashWithDumpIn(const std::string& folder)
{
    std::string error;
    if (!CrashDumpWriter::install(folder, kPattern, &error))
        _exit(3);
    // Address 16 lies in the unmapped first page, so the store faults. volatile keeps the compiler
    // from dropping the store or reasoning from the constant.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
    _exit(4);
}

} // namespace

TEST(DumpFileName, NamesTheDumpByTheLocalTime)
{
    // 2024-03-05 07:08:09.045 UTC.
    const std::int64_t instant = 1709622489045;
    EXPECT_EQ(format(kPattern, dumpTimeAt(instant, 0)), "2024-03-05-07_08_09_045.dmp");
    EXPECT_EQ(format(kPattern, dumpTimeAt(instant, 8 * 3600)), "2024-03-05-15_08_09_045.dmp");
    // The offset is in seconds and can cross midnight: 07:08 less eight hours is 23:08 on the day
    // before.
    EXPECT_EQ(format(kPattern, dumpTimeAt(instant, -8 * 3600)), "2024-03-04-23_08_09_045.dmp");
    EXPECT_EQ(format(kPattern, dumpTimeAt(951782400000, 0)), "2000-02-29-00_00_00_000.dmp");
    // The fields are used up in order, year first and then month. "%%" uses none, and the width 5
    // pads the month with spaces.
    EXPECT_EQ(format("crash %d%% %5d.txt", dumpTimeAt(0, 0)), "crash 1970%     1.txt");
}

TEST(DumpFileName, RefusesPatternsItCannotFillSafely)
{
    const DumpTime time = dumpTimeAt(0, 0);
    // The second pattern asks for eight numbers where a time has seven fields.
    for (const char* pattern : {"%s.dmp", "%d%d%d%d%d%d%d%d", "%x", "%", "%999999999999d"})
        EXPECT_EQ(format(pattern, time), "<refused>") << pattern;
    // Too short for the name, which must be refused rather than cut.
    char tiny[8];
    EXPECT_FALSE(formatDumpName(tiny, sizeof tiny, kPattern, time));
    std::string error;
    // A pattern with a folder in it is refused at install time, long before a crash would need it.
    EXPECT_FALSE(CrashDumpWriter::install("/tmp", "log/%d.dmp", &error));
    EXPECT_FALSE(CrashDumpWriter::install("/tmp", "%s.dmp", &error));
    EXPECT_NE(error.find("not a valid"), std::string::npos);
}

TEST(CrashDumpWriter, ACrashWritesTheDumpAndEndsWithANonZeroCode)
{
    TempDir dir;
    const std::string folder = dir.file("log");
    std::filesystem::create_directory(folder);
    EXPECT_EXIT(crashWithDumpIn(folder), ::testing::ExitedWithCode(128 + SIGSEGV), "Crash dump written to");

    std::vector<std::filesystem::path> dumps(std::filesystem::directory_iterator(folder), {});
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].extension(), ".dmp");
    // The time of the crash is not known here, so only the length of the name is compared.
    EXPECT_EQ(dumps[0].filename().string().size(), std::string("2024-03-05-07_08_09_045.dmp").size());
    const std::string dump = readFile(dumps[0].string());
    EXPECT_NE(dump.find("Fatal signal 11 (SIGSEGV)"), std::string::npos) << dump;
    // 0x10 is the address 16 that crashWithDumpIn() writes to.
    EXPECT_NE(dump.find("Fault address: 0x10\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("platform_win_tests"), std::string::npos) << dump;
}

TEST(CrashDumpWriter, AFolderThatDoesNotExistIsReportedWithThePath)
{
    TempDir dir;
    const std::string folder = dir.file("no-log-folder");
    // The exit code is not 3, so install() accepts a missing folder and the failure shows up only
    // at the crash. The digits after the folder are the year, which shows that the message carries
    // the full file name.
    EXPECT_EXIT(crashWithDumpIn(folder), ::testing::ExitedWithCode(128 + SIGSEGV),
                "Cannot create the crash dump .*no-log-folder/[0-9]{4}-");
}
