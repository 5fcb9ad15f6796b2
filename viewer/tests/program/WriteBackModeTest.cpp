// The staged Sheetglass in its write-back mode, as Draftlink runs it: the
// values of an ini file into a drawing's title blocks, the exit code telling
// how it went; every saved drawing is read with ezdxf.
#include "SheetglassRun.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "platform/drawkit/text/TextEntity.h"
#include "testing/TableRow.h"
#include "testing/TestPaths.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using kelto::testing::readFile;
namespace fs = std::filesystem;

constexpr char kTitle[] = "Model: MW_TITLE ";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each entry in `lines` has to bring its own line end, so that another section can be appended
// after it.
std::string dataSection(const std::string& lines)
{
    return "[CADWriteDwgData]\n" + lines;
}

// The texts in `seen` are searched for as substrings. Most end in a blank, so that a longer value
// is not taken for the expected one: `图号=T-1 ` does not match T-10.
struct WriteBackRow {
    const char* name;
    std::string ini;              // empty: no ini file
    int exitCode;
    std::vector<std::string> seen;  // lines ezdxf's inserts must hold
};

class WriteBackMode : public ::testing::TestWithParam<WriteBackRow> {};

TEST_P(WriteBackMode, WritesTheValuesAndSaves)
{
    const WriteBackRow& row = GetParam();
    SheetglassRun run;
    // The content is DXF although the name ends in .dwg, and the run has to read it all the same.
    const std::string drawing = run.copyFixture("writeback.dxf", "parts/sheet.dwg");
    const std::string ini = drawing + ".ini";
    // The ini path is passed to the run in any case. In the row without an ini it names a file
    // that does not exist, and the run still has to end with 0 and leave the values as they were.
    if (!row.ini.empty())
        run.write("parts/sheet.dwg.ini", row.ini);
    ASSERT_EQ(run.run({"flag_writedata", QString::fromStdString(drawing), QString::fromStdString(ini)}), row.exitCode)
        << run.errorOutput();
    const std::string inserts = insertsOf(drawing);
    for (const std::string& line : row.seen)
        EXPECT_TRUE(contains(inserts, line)) << line << " not in\n" << inserts;
    // The lines above show that the values arrived; this shows that nothing else in the drawing
    // differs from the fixture.
    EXPECT_EQ(otherChanges(SheetglassRun::fixture("writeback.dxf"), drawing), "");
    EXPECT_EQ(fs::exists(ini), !row.ini.empty()) << "the ini stays for its writer";
}

// The 60 filler lines have 36 or 37 characters each, 2210 together, and the only field that counts
// comes last. A reader that stops after 1024 characters would miss it.
std::string longSection()
{
    std::string lines;
    for (int index = 0; index < 60; ++index)
        lines += "UNUSED_FIELD_" + std::to_string(index) + "=" + std::string(20, 'v') + "\n";
    return dataSection(lines + "图号=LAST-LINE\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteBackMode, ::testing::Values(
    WriteBackRow{"NumberAndName", dataSection("图号=A-100\n名称=Shaft\n"), 0,
                 {"MW_TITLE 图号=A-100 名称=Shaft ", "MW_BOM 序号=1 图号=A-100 名称=Shaft", "MW_BOM 序号=2 图号=A-100 名称=Shaft"}},
    WriteBackRow{"EscapedEquals", dataSection("名称=a\\u003db\n"), 0, {"MW_TITLE 图号=QX-000 名称=a=b "}},
    WriteBackRow{"PlainEquals", dataSection("名称=a=b\n"), 0, {"MW_TITLE 图号=QX-000 名称=a=b "}},
    WriteBackRow{"SectionOver1024Characters", longSection(), 0, {"MW_TITLE 图号=LAST-LINE "}},
    WriteBackRow{"NoIni", "", 0, {"MW_TITLE 图号=QX-000 名称=底座 "}},
    WriteBackRow{"OnlyTheNamedBlock", dataSection("图号=T-1\n") + "[CADWriteDwgBlock]\nTitle=MW_TITLE\n", 0,
                 {"MW_TITLE 图号=T-1 ", "MW_BOM 序号=1 图号=QX-001 ", "MW_BOM 序号=2 图号=QX-002 "}},
    WriteBackRow{"EveryReferenceWithoutABlockName", dataSection("图号=T-2\n"), 0,
                 {"MW_TITLE 图号=T-2 ", "MW_BOM 序号=1 图号=T-2 ", "MW_BOM 序号=2 图号=T-2 "}},
    WriteBackRow{"IniThatIsNoText", dataSection("图号=") + std::string(1, '\0') + "X\n", 1,
                 {"MW_TITLE 图号=QX-000 "}}), CaseName());

TEST(WriteBackModeFailure, AMissingDrawingEndsWithTwoAndLeavesTheIni)
{
    SheetglassRun run;
    const std::string ini = run.write("gone.dwg.ini", dataSection("图号=A-100\n"));
    EXPECT_EQ(run.run({"flag_writedata", QString::fromStdString(run.file("gone.dwg")), QString::fromStdString(ini)}), 2);
    EXPECT_TRUE(contains(run.errorOutput(), "File not found")) << run.errorOutput();
    EXPECT_EQ(readFile(ini), dataSection("图号=A-100\n"));
    // A failed run must not leave a new file under the missing drawing's name either.
    EXPECT_FALSE(fs::exists(run.file("gone.dwg")));
}

TEST(WriteBackModeFailure, AnUnwritableDrawingEndsWithThreeAndStaysAsItWas)
{
    SheetglassRun run;
    const std::string drawing = run.copyFixture("writeback.dxf", "locked/sheet.dwg");
    // The ini lies outside the locked folder, so reading it is not affected by the permissions set
    // below.
    const std::string ini = run.write("sheet.dwg.ini", dataSection("图号=A-100\n"));
    const std::string before = readFile(drawing);
    fs::permissions(drawing, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission too, because a save creates its temporary file beside
    // the drawing.
    fs::permissions(fs::path(drawing).parent_path(), fs::perms::owner_read | fs::perms::owner_exec
                    | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Run without privileges, since permission bits do not hold back root and the save would then
    // succeed.
    const int code = run.runUnprivileged({"flag_writedata", QString::fromStdString(drawing), QString::fromStdString(ini)});
    // Given back straight after the run and before the checks, so that the test's folder can be
    // removed however they turn out.
    fs::permissions(fs::path(drawing).parent_path(), fs::perms::owner_all);
    EXPECT_EQ(code, 3) << run.errorOutput();
    EXPECT_TRUE(contains(run.errorOutput(), "Error Saving Document...")) << run.errorOutput();
    EXPECT_EQ(readFile(drawing), before);
}

TEST(WriteBackModeFailure, AReadOnlyDrawingIsNotReplaced)
{
    SheetglassRun run;
    const std::string drawing = run.copyFixture("writeback.dxf", "sheet.dwg");
    const std::string ini = run.write("sheet.dwg.ini", dataSection("图号=A-100\n"));
    const std::string before = readFile(drawing);
    // Only the file is read-only, and its folder stays writable. Renaming a new file over it would
    // be allowed by the system, which looks at the folder's permission, so the program has to
    // refuse by itself.
    fs::permissions(drawing, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(run.runUnprivileged({"flag_writedata", QString::fromStdString(drawing), QString::fromStdString(ini)}), 3)
        << run.errorOutput();
    EXPECT_EQ(readFile(drawing), before);
}

// Ended while its save's temporary file is being written (as Draftlink ends
// a run past its time-out): the drawing is the old one, byte for byte.
TEST(WriteBackModeFailure, KilledDuringItsSaveLeavesTheDrawingAsItWas)
{
    SheetglassRun run;
    const std::string drawing = run.copyFixture("writeback.dxf", "sheet.dwg");
    const std::string ini = run.write("sheet.dwg.ini", dataSection("图号=A-100\n"));
    const std::string before = readFile(drawing);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is in place before the viewer starts, so the creation of the temporary file cannot
    // be missed.
    ASSERT_GE(::inotify_add_watch(watch, run.folder().c_str(), IN_CREATE), 0);
    QProcess viewer;
    // Started through QProcess directly, because the test needs the process id while the viewer is
    // still running.
    viewer.start(QString::fromStdString(SheetglassRun::program()),
                 {"flag_writedata", QString::fromStdString(drawing), QString::fromStdString(ini)});
    ASSERT_TRUE(viewer.waitForStarted());
    bool killed = false;
    // Aligned for inotify_event, since the bytes read are used in place as such structures.
    alignas(inotify_event) char buffer[4096];
    while (!killed) {
        // Waits until something is created in the folder. One read can bring several events.
        const ssize_t length = ::read(watch, buffer, sizeof buffer);
        ASSERT_GT(length, 0);
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // An event without a name has length 0, and its name must not be read. rfind from
            // position 0 tests whether the name begins with the prefix.
            if (event->len > 0 && std::string(event->name).rfind("sheet.dwg.tmp-", 0) == 0) {
                ::kill(static_cast<pid_t>(viewer.processId()), SIGKILL);
                killed = true;
                break;
            }
            // Events differ in size: each is followed by `len` bytes that hold its name and
            // padding.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // The folder and the drawing are looked at only after the process has ended, when nothing can
    // change them any more.
    ASSERT_TRUE(viewer.waitForFinished(60000));
    // The kill can land after the rename on a fast save; the drawing is then
    // the whole new one. Killed before it, the temporary file stays behind.
    bool renamed = true;
    // A temporary file still in the folder means that the kill came before the rename. This
    // decides which of the two outcomes is checked.
    for (const auto& entry : fs::directory_iterator(run.folder())) {
        if (entry.path().filename().string().rfind("sheet.dwg.tmp-", 0) == 0)
            renamed = false;
    }
    if (renamed) {
        EXPECT_TRUE(contains(readFile(drawing), "A-100"));
        return;
    }
    EXPECT_EQ(viewer.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(readFile(drawing), before);
}

// `fileName` is what lies on the disk and `argument` is what the run is given, so a row can make
// the two differ. `backWord` is the whole content expected in the text file of the flag_back run.
struct BatchOpenRow {
    const char* name;
    const char* fileName;   // the drawing as it lies in the folder; empty: none
    const char* content;    // null: the write-back fixture
    std::string argument;   // the path given, relative to the folder (quotes added by the row)
    bool wrap;
    int writeBackExit;
    const char* backWord;
    const char* message;    // what the run says on its error stream
};

class BatchOpen : public ::testing::TestWithParam<BatchOpenRow> {};

TEST_P(BatchOpen, IsReportedByBothModes)
{
    const BatchOpenRow& row = GetParam();
    SheetglassRun run;
    if (*row.fileName) {
        if (row.content)
            run.write(row.fileName, row.content);
        else
            run.copyFixture("writeback.dxf", row.fileName);
    }
    // Built from the argument, not the file name: with trailing blanks it names a file that is not
    // there.
    const std::string path = run.file(row.argument);
    const QString given = QString::fromStdString(row.wrap ? "\"" + path + "\"" : path);
    const std::string ini = run.write("values.ini", dataSection("图号=A-100\n"));
    EXPECT_EQ(run.run({"flag_writedata", given, QString::fromStdString(ini)}), row.writeBackExit) << run.errorOutput();
    EXPECT_TRUE(contains(run.errorOutput(), row.message)) << run.errorOutput();
    // This mode ends with 0 even when the drawing cannot be opened and puts the outcome into the
    // text file, whereas flag_writedata reports it by its exit code.
    EXPECT_EQ(run.run({"flag_back", given, "设计", "张三", "20240315", ""}), 0) << run.errorOutput();
    // The text file is named after the path without the added quotes.
    EXPECT_EQ(readFile(path + ".txt"), row.backWord);
}

// An empty message is contained in any text, so the rows that succeed check nothing on the error
// stream. The PDF row holds the same DXF content as the others and is refused for its extension.
// The damaged row has words where the group code 10 needs a number.
INSTANTIATE_TEST_SUITE_P(Rows, BatchOpen, ::testing::Values(
    BatchOpenRow{"ExtensionInCapitals", "SHEET.DWG", nullptr, "SHEET.DWG", false, 0, "true", ""},
    BatchOpenRow{"TrailingBlanks", "sheet.dwg", nullptr, "sheet.dwg  ", false, 2, "false", "File not found"},
    BatchOpenRow{"PdfFile", "sheet.pdf", nullptr, "sheet.pdf", false, 2, "false", "(status 103)"},
    BatchOpenRow{"WrappedPath", "my sheet.dwg", nullptr, "my sheet.dwg", true, 0, "true", ""},
    BatchOpenRow{"Missing", "", nullptr, "missing.dwg", false, 2, "false", "File not found"},
    BatchOpenRow{"Damaged", "damaged.dwg", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n", "damaged.dwg",
                 false, 2, "false", "Loading Error..."}), CaseName());

TEST(WriteBackModeSave, KeepsTheVersionAndEverythingItDidNotWrite)
{
    SheetglassRun run;
    const std::string fixture = kelto::drawkit::test::fixturePath("title_blocks_r2000_gbk.dxf");
    const std::string drawing = run.file("r2000.dwg");
    fs::copy_file(fixture, drawing);
    const std::string ini = run.write("r2000.dwg.ini", dataSection("名称=新名称\n"));
    ASSERT_EQ(run.run({"flag_writedata", QString::fromStdString(drawing), QString::fromStdString(ini)}), 0)
        << run.errorOutput();
    EXPECT_EQ(otherChanges(fixture, drawing), "");
    EXPECT_TRUE(contains(insertsOf(drawing), "MW_TITLE 图号=KP-100-001 名称=新名称 ")) << insertsOf(drawing);
    EXPECT_EQ(readFile(drawing).substr(0, 40), readFile(fixture).substr(0, 40));
}

// A binary AutoCAD 2000 drawing: written, and held as DXF under its name.
TEST(WriteBackModeSave, ABinaryDrawingIsSavedAsDxfUnderItsName)
{
    SheetglassRun run;
    const std::string drawing = run.file("example_2000.dwg");
    fs::copy_file(kelto::drawkit::test::dwgFixturePath("example_2000.dwg"), drawing);
    // Set for the test's own process, which reads the binary drawing itself in the next step.
    kelto::drawkit::DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
    kelto::drawkit::DrawingError error;
    // Read before the run, which replaces the file under the same name.
    const auto original = kelto::drawkit::Database::readFile(drawing, &error);
    ASSERT_TRUE(original) << error.message;
    std::string tag;
    for (const auto entity : original->entities(original->modelSpace())) {
        for (const auto attribute : kelto::drawkit::BlockReference(*original, entity).attributes()) {
            // Keeps the first tag found in the model space, so the test does not have to know the
            // names used in the drawing.
            if (tag.empty())
                tag = kelto::drawkit::TextEntity(*original, attribute).tag();
        }
    }
    // An empty tag would make the ini line start with the equals sign and name no field.
    ASSERT_FALSE(tag.empty());
    const std::string ini = run.write("example_2000.dwg.ini", dataSection(tag + "=KP-2000\n"));
    ASSERT_EQ(run.run({"flag_writedata", QString::fromStdString(drawing), QString::fromStdString(ini)}), 0)
        << run.errorOutput();
    // A notice and not a failure: the exit code is 0 and the text still appears on the error
    // stream.
    EXPECT_TRUE(contains(run.errorOutput(), "saved as DXF")) << run.errorOutput();
    EXPECT_TRUE(contains(insertsOf(drawing), tag + "=KP-2000")) << insertsOf(drawing);
    EXPECT_EQ(kelto::drawkit::test::ezdxfCheck({"audit", drawing}), "");
}

} // namespace
