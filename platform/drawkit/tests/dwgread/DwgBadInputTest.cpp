/*
 * Gives the DWG reader damaged drawings, an unsupported version and fake Node programs that hang,
 * flood a stream or answer wrongly, and expects an error that tells the cause and names the
 * drawing. A table row prepares the files and reader settings in the fixture's temporary folder;
 * one shared check then reads the drawing, looks for leftover files and processes, restores the
 * settings and reads a good drawing. The reader's folder and limits are static settings for the
 * whole process, so a test that changes them must put them back. Fake readers write their process
 * id beside their script, which lets the check see whether they still run.
 */
#include "../DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/win/Process.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

// Sets an environment variable for the life of the object.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may not be
        // valid afterwards. A variable that was not set leaves m_old empty, which is different
        // from one set to an empty string.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// A reader folder of the test's own: a program and a stand-in for the
// package, so that the reader's limits can be shown.
std::string fakeReader(const kelto::testing::TempDir& folder, const std::string& program)
{
    // The fake programs resolve './pid' against their own script's URL, so with this path the id
    // lands in reader/pid, where expectRefused looks for it.
    folder.write("reader/dwgread.mjs", program);
    folder.write("reader/node_modules/@mlightcad/libredwg-web/package.json", "{}");
    return folder.file("reader");
}

// The interval timer keeps Node's event loop busy for good, so the process stays until something
// ends it. It never prints an answer.
const char* const kNeverEnds =
    "import { writeFileSync } from 'node:fs';\n"
    "writeFileSync(new URL('./pid', import.meta.url), String(process.pid));\n"
    "setInterval(() => {}, 1000);\n";
// Readers that write past a limit and then keep running: they must be ended.
const char* const kTalksTooMuch =
    "import { writeFileSync } from 'node:fs';\n"
    "writeFileSync(new URL('./pid', import.meta.url), String(process.pid));\n"
    "process.stdout.write('drawing 100000\\n' + 'x'.repeat(100000));\n"
    "setInterval(() => {}, 1000);\n";
// Eight bytes repeated 20000 times make 160000 bytes of error output, against the 1000 its case
// allows, while standard output stays silent.
const char* const kComplainsTooMuch =
    "import { writeFileSync } from 'node:fs';\n"
    "writeFileSync(new URL('./pid', import.meta.url), String(process.pid));\n"
    "process.stderr.write('warning\\n'.repeat(20000));\n"
    "setInterval(() => {}, 1000);\n";

struct BadDwgCase {
    const char* name;
    // Prepares the drawing and the reader in `folder`; returns the drawing.
    std::string (*prepare)(const kelto::testing::TempDir& folder);
    // A part of the error message: it is searched for, not compared whole.
    const char* expected;
};

std::string truncatedDrawing(const kelto::testing::TempDir& folder)
{
    // The first 3000 bytes keep the version tag at the start, so the drawing is recognised and
    // fails only when its contents are read.
    return folder.write("cut.dwg", readBytes(dwgFixturePath("example_2000.dwg")).substr(0, 3000));
}

std::string tagAndRandomBytes(const kelto::testing::TempDir& folder)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(37);
    std::string bytes = "AC1032";
    for (int i = 0; i < 20000; ++i)
        bytes.push_back(static_cast<char>(random() & 0xFF));
    return folder.write("noise.dwg", bytes);
}

std::string release14Drawing(const kelto::testing::TempDir& folder)
{
    std::string bytes = readBytes(dwgFixturePath("example_2000.dwg"));
    // The version tag is the first six bytes of the file; a tag of the same length leaves all that
    // follows at its old offset.
    bytes.replace(0, 6, "AC1014");
    return folder.write("r14.dwg", bytes);
}

std::string readerThatNeverEnds(const kelto::testing::TempDir& folder)
{
    DwgReaderProgram::setFolder(fakeReader(folder, kNeverEnds));
    // The 1500 also stands in the expected message of the ReaderNeverEnds row, so the two must
    // change together.
    DwgReaderProgram::setTimeLimit(std::chrono::milliseconds(1500));
    return dwgFixturePath("2018_Line.dwg");
}

std::string readerThatTalksTooMuch(const kelto::testing::TempDir& folder)
{
    DwgReaderProgram::setFolder(fakeReader(folder, kTalksTooMuch));
    // The fake reader announces 100000 bytes and sends them, so either the announced length or the
    // data itself passes 1000. The expected message quotes this limit.
    DwgReaderProgram::setOutputLimit(1000);
    return dwgFixturePath("2018_Line.dwg");
}

std::string readerThatComplainsTooMuch(const kelto::testing::TempDir& folder)
{
    DwgReaderProgram::setFolder(fakeReader(folder, kComplainsTooMuch));
    DwgReaderProgram::setErrorLimit(1000);
    return dwgFixturePath("2018_Line.dwg");
}

std::string emptyReaderFolder(const kelto::testing::TempDir& folder)
{
    // The folder exists but holds no program, so the error has to come from the missing program
    // and not from a missing folder.
    std::filesystem::create_directories(folder.file("empty"));
    DwgReaderProgram::setFolder(folder.file("empty"));
    return dwgFixturePath("2018_Line.dwg");
}

const BadDwgCase kBadDwgCases[] = {
    {"Truncated", truncatedDrawing, "LibreDWG could not read the drawing"},
    {"VersionTagAndRandomBytes", tagAndRandomBytes, "LibreDWG could not read the drawing"},
    {"Release14", release14Drawing, "binary DWG drawing (version AC1014)"},
    {"ReaderNeverEnds", readerThatNeverEnds, "the DWG reader did not finish within 1500 ms"},
    {"OutputOverTheLimit", readerThatTalksTooMuch, "the DWG reader's output is larger than 1000 bytes"},
    {"ErrorOutputOverTheLimit", readerThatComplainsTooMuch, "the DWG reader's error output is larger than 1000 bytes"},
    {"EmptyReaderFolder", emptyReaderFolder, "the DWG reader program"},
};

// A refused read: a clear error naming the drawing, nothing left in the
// temporary folder, no fake reader left running, and the next read works.
class RefusedRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of its own, because the test's main folder also holds drawings and fake readers
        // and so could not be checked for being empty.
        std::filesystem::create_directories(folder.file("tmp"));
        DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
    }
    void TearDown() override { restoreSettings(); }

    // Runs inside expectRefused and again in TearDown. It only assigns fixed values, so a second
    // call changes nothing, and TearDown still covers a test that stops early.
    static void restoreSettings()
    {
        DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
        DwgReaderProgram::setTimeLimit(DwgReaderProgram::kDefaultTimeLimit);
        DwgReaderProgram::setOutputLimit(DwgReaderProgram::kDefaultOutputLimit);
        DwgReaderProgram::setErrorLimit(DwgReaderProgram::kDefaultErrorLimit);
    }

    void expectRefused(const std::string& path, const std::string& expected)
    {
        {
            // TMPDIR is redirected only within this block, so the good read further down uses the
            // usual temporary folder again.
            EnvironmentValue scratch("TMPDIR", folder.file("tmp"));
            DrawingError error;
            EXPECT_FALSE(Database::readFile(path, &error));
            EXPECT_TRUE(std::filesystem::is_empty(folder.file("tmp")));
            EXPECT_NE(error.message.find(expected), std::string::npos) << error.message;
            EXPECT_NE(error.message.find(path), std::string::npos) << error.message;
        }
        // Only fake readers write this file. The damaged drawings go to the staged reader, and the
        // empty folder starts nothing, so those cases skip the check.
        const std::string pidFile = folder.file("reader/pid");
        if (std::filesystem::exists(pidFile)) {
            EXPECT_FALSE(kelto::win::isProcessAlive(std::stoi(readBytes(pidFile))));
        }
        // Without this the second read would meet the same fake reader or the same small limit and
        // be refused too.
        restoreSettings();
        DrawingError error;
        EXPECT_TRUE(Database::readFile(dwgFixturePath("2018_Line.dwg"), &error)) << error.message;
    }

    // GoogleTest builds a new fixture object for each test, so no pid file or drawing carries over
    // from one case to the next.
    kelto::testing::TempDir folder;
};

// RefusedRead is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class DrawkitDwgBadInput : public RefusedRead, public ::testing::WithParamInterface<BadDwgCase> {};

} // namespace

TEST_P(DrawkitDwgBadInput, IsAClearErrorWithNothingLeftBehind)
{
    // The argument is evaluated first, so the case's settings are in place, over those of SetUp,
    // before the read starts.
    expectRefused(GetParam().prepare(folder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawkitDwgBadInput, ::testing::ValuesIn(kBadDwgCases), CaseName());

namespace {

// Readers that answer wrongly, whatever they are asked.
struct WrongAnswerCase {
    const char* name;
    const char* answer;  // a statement of the fake reader's program
    const char* expected;
};

// A well-formed answer is a line with a kind and a byte count, then that many bytes: 'failure 12'
// is followed by the 12 bytes of 'no such file'. 'drawing 2' followed by '{}}' has one byte too
// many, and 'drawing 9' followed by '{}' ends seven short.
const WrongAnswerCase kWrongAnswerCases[] = {
    {"NoKindAndLength", "process.stdout.write('hello there\\n');", "the DWG reader's answer is malformed"},
    {"UnknownKind", "process.stdout.write('picture 2\\n{}');", "the DWG reader's answer is malformed"},
    {"SignedLength", "process.stdout.write('drawing +2\\n{}');", "the DWG reader's answer is malformed"},
    {"EndlessFirstLine", "process.stdout.write('drawing ' + '1'.repeat(100));", "its first line is too long"},
    {"LongerThanItSays", "process.stdout.write('drawing 2\\n{}}');", "it is longer than it says"},
    {"ShorterThanItSaysThenEnds", "process.stdout.write('drawing 9\\n{}'); process.exit(0);",
     "the DWG reader failed with exit code 0"},
    {"Crashes", "console.error('out of memory'); process.exit(3);",
     "the DWG reader failed with exit code 3: out of memory"},
    {"KilledBySignal", "process.kill(process.pid, 'SIGKILL');", "the DWG reader was ended by signal 9"},
    {"Refuses", "process.stdout.write('failure 12\\nno such file');", "could not read it: no such file"},
};

class DrawkitDwgWrongAnswer : public RefusedRead, public ::testing::WithParamInterface<WrongAnswerCase> {};

} // namespace

TEST_P(DrawkitDwgWrongAnswer, IsRefusedAndTheNextReadWorks)
{
    // The id is written before the answer, so the file exists even when the answer ends the
    // process. The timer keeps the other fakes running, so their refusal must come from the answer
    // itself and not from the end of the program.
    const std::string program = std::string("import { writeFileSync } from 'node:fs';\n"
                                            "writeFileSync(new URL('./pid', import.meta.url), String(process.pid));\n") +
                                GetParam().answer + "\nsetInterval(() => {}, 1000);\n";
    DwgReaderProgram::setFolder(fakeReader(folder, program));
    expectRefused(dwgFixturePath("2018_Line.dwg"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, DrawkitDwgWrongAnswer, ::testing::ValuesIn(kWrongAnswerCases), CaseName());

TEST(DrawkitDwgReader, NodeMissingFromThePathIsNamed)
{
    kelto::testing::TempDir folder;
    DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
    // A reader still running from an earlier test could serve the read without node being looked
    // up at all.
    DwgReaderProgram::endReader();
    // The only folder on the PATH is an empty one. Declared after `folder`, this object restores
    // the PATH before that folder is removed.
    EnvironmentValue path("PATH", folder.path());
    DrawingError error;
    EXPECT_FALSE(Database::readFile(dwgFixturePath("2018_Line.dwg"), &error));
    EXPECT_NE(error.message.find("node 18 or newer must be on the PATH"), std::string::npos) << error.message;
    DwgReaderProgram::setFolder({});
}
