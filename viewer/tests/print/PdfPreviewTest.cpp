// The PDF preview with a stub converter (a script that records its
// arguments and writes the PDF or not), the real staged converter, and an
// opener that records what it was given.
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/PdfPages.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"
#include "viewer/print/PdfPreview.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kelto::testing::CaseName;
using kelto::testing::operator<<;
using kelto::testing::readFile;

// A newline at the end of the text leaves one empty piece after the split, and that piece is
// dropped. "a\nb\n" gives {"a", "b"} and an empty file gives an empty list. Just one piece goes,
// so an empty last argument still counts: "x\n\n" gives {"x", ""}.
QStringList linesOf(const std::string& path)
{
    QStringList lines = QString::fromStdString(readFile(path)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Returns nothing because the fatal assertion leaves the function by a plain return. The script
// must be closed before it is run, as Linux refuses to execute a file that is still open for
// writing. The permissions are replaced, not added to, so the owner alone may run it.
void makeProgram(const std::string& path, const std::string& script)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(script.c_str(), file);
    std::fclose(file);
    fs::permissions(path, fs::perms::owner_all);
}

// A viewer folder with the drawing "sheet.dwg" beside it and an opener that
// records its target in "opened.txt".
class PreviewFolder {
public:
    PreviewFolder()
        : m_opener(m_folder.file("opener")),
          m_environment({{"KELTO_OPEN_COMMAND", m_opener}})
    {
        // Written whole, then renamed: the test reads it as soon as it is there.
        const std::string record = m_folder.file("opened.txt");
        // The rename stays within one folder, so the final name appears in one step with its full
        // text. The && keeps the name from appearing when the write failed.
        makeProgram(m_opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" + record + ".part\" && mv \"" + record +
                                  ".part\" \"" + record + "\"\n");
        // The fixture is DXF text under a .dwg name. The copy is a new file with the present time
        // as its modification time, and the tests age either it or the PDF against that.
        fs::copy_file(kelto::testing::sourceDir() + "/viewer/tests/fixtures/writeback.dxf", drawing());
    }

    std::string drawing() const { return m_folder.file("sheet.dwg"); }
    // The ending is added to the whole file name, giving "sheet.dwg.PDF". The capitals matter on a
    // file system that tells case apart.
    std::string pdf() const { return drawing() + ".PDF"; }
    std::string arguments() const { return m_folder.file("arguments.txt"); }
    QString folder() const { return QString::fromStdString(m_folder.path()); }
    const kelto::testing::TempDir& files() const { return m_folder; }

    // A converter that records its arguments and, when asked to, writes the PDF it is given.
    void stubConverter(bool writesPdf) const
    {
        // One line is written for each argument, so an empty argument would show as an empty line.
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + arguments() + "\"\n";
        if (writesPdf)
            script += "printf '%%PDF-1.4 stub' > \"$2\"\n";
        // The name must be the one the preview looks for in its folder; the staged converter is
        // linked under the same name.
        makeProgram(m_folder.file("Plotwright"), script);
    }
    QStringList opened() const
    {
        // The opener runs on its own; the preview does not wait for it.
        kelto::testing::waitUntil([this] { return fs::exists(m_folder.file("opened.txt")); },
                                  std::chrono::seconds(10));
        return linesOf(m_folder.file("opened.txt"));
    }

private:
    // Members are initialised in this order: the opener's path needs the folder, and the
    // environment needs the opener's path. They go in reverse, so the variable is restored before
    // the folder is removed.
    kelto::testing::TempDir m_folder;
    std::string m_opener;
    kelto::testing::ScopedEnvironment m_environment;
};

// Moves the modification time into the past: 60 means a minute ago. Qt sets file times only on an
// open file, and ReadWrite opens it without cutting its contents.
void ageFile(const std::string& path, int seconds)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// The folder holds neither settings nor a converter, so this outcome is reached only if an
// up-to-date PDF is looked for first. The same folder without the PDF gives NoSettings in the
// failure rows.
TEST(PdfPreview, ANewerPdfOpensWithoutTheSettingsFile)
{
    PreviewFolder folder;
    // Two files written one after the other may carry nearly the same time, so a full minute is
    // put between them.
    ageFile(folder.drawing(), 60);
    folder.files().write("sheet.dwg.PDF", "%PDF-1.4 earlier");
    ScriptedAnswerer answers;
    EXPECT_EQ(PdfPreview(folder.folder()).show(QString::fromStdString(folder.drawing())), PdfPreview::Outcome::Opened);
    EXPECT_EQ(folder.opened(), QStringList{QString::fromStdString(folder.pdf())});
    EXPECT_TRUE(answers.records().isEmpty());
}

struct ConversionRow {
    const char* name;
    const char* settings;  // the settings file's text
    // The arguments after drawing and PDF.
    QStringList expected;
};

class Conversion : public ::testing::TestWithParam<ConversionRow> {};

// The recorded list is compared whole, so order and count matter as well as values. The stub
// writes to its second argument, which makes a wrong PDF path fail the outcome too.
TEST_P(Conversion, GivesTheConverterItsArgumentsAndOpensThePdf)
{
    PreviewFolder folder;
    folder.files().write("PlotwrightConfig.ini", GetParam().settings);
    folder.stubConverter(true);
    ScriptedAnswerer answers;
    EXPECT_EQ(PdfPreview(folder.folder()).show(QString::fromStdString(folder.drawing())), PdfPreview::Outcome::Opened);
    const QStringList expected = QStringList{QString::fromStdString(folder.drawing()),
                                             QString::fromStdString(folder.pdf())} + GetParam().expected;
    EXPECT_EQ(linesOf(folder.arguments()), expected);
    EXPECT_EQ(folder.opened(), QStringList{QString::fromStdString(folder.pdf())});
    EXPECT_TRUE(answers.records().isEmpty());
}

// An absent BlackMode is passed as TRUE and an absent ContentOption as 0. The paper sides go in
// only as a pair: 420 and 297 give TRUE, 420, 297, 0, while a width of 420 with no height is left
// out and gives FALSE, 7.
INSTANTIATE_TEST_SUITE_P(
    PdfPreview, Conversion,
    ::testing::Values(
        ConversionRow{"EmptySettings", "[Settings]\n", {"TRUE", "0"}},
        ConversionRow{"PaperGiven", "[Settings]\nPaperWidth=420\nPaperHeight=297\n", {"TRUE", "420", "297", "0"}},
        ConversionRow{"OnePaperValueEmpty", "[Settings]\nBlackMode=FALSE\nPaperWidth=420\nContentOption=7\n",
                      {"FALSE", "7"}}),
    CaseName());

struct FailureRow {
    const char* name;
    bool settings;
    // No converter, or one that writes the PDF or not.
    enum { None, WritesNothing } converter;
    PdfPreview::Outcome outcome;
    const char* message;
};

class Failure : public ::testing::TestWithParam<FailureRow> {};

// A queued answer closes the box, and the count is asserted first because the text is read from
// record 0.
TEST_P(Failure, IsToldInABoxAndOpensNothing)
{
    PreviewFolder folder;
    if (GetParam().settings)
        folder.files().write("PlotwrightConfig.ini", "[Settings]\n");
    if (GetParam().converter == FailureRow::WritesNothing)
        folder.stubConverter(false);
    ScriptedAnswerer answers;
    answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    EXPECT_EQ(PdfPreview(folder.folder()).show(QString::fromStdString(folder.drawing())), GetParam().outcome);
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QString::fromUtf8(GetParam().message)))
        << answers.records().at(0).texts.join(QLatin1Char('|')).toStdString();
    // opened() would wait for a record that is not expected here, so the file is looked for
    // directly.
    EXPECT_FALSE(fs::exists(folder.files().file("opened.txt")));
}

// The first row lacks both the settings and the converter yet reports NoSettings, which fixes the
// order of the two checks.
INSTANTIATE_TEST_SUITE_P(
    PdfPreview, Failure,
    ::testing::Values(
        FailureRow{"NoSettingsFile", false, FailureRow::None, PdfPreview::Outcome::NoSettings,
                   "Config file PlotwrightConfig.ini not exist!"},
        FailureRow{"NoConverter", true, FailureRow::None, PdfPreview::Outcome::NoConverter,
                   "Can not find Plotwright.exe!"},
        FailureRow{"NoPdfWritten", true, FailureRow::WritesNothing, PdfPreview::Outcome::ConversionFailed,
                   "Convert to pdf failed!"}),
    CaseName());

TEST(PdfPreview, APdfOlderThanTheDrawingIsConvertedAgain)
{
    PreviewFolder folder;
    folder.files().write("sheet.dwg.PDF", "%PDF-1.4 earlier");
    ageFile(folder.pdf(), 60);
    folder.files().write("PlotwrightConfig.ini", "[Settings]\n");
    folder.stubConverter(true);
    EXPECT_EQ(PdfPreview(folder.folder()).show(QString::fromStdString(folder.drawing())), PdfPreview::Outcome::Opened);
    EXPECT_TRUE(fs::exists(folder.arguments()));
    // The stub's exact text shows that the earlier PDF was replaced, which the recorded arguments
    // alone would not prove.
    EXPECT_EQ(readFile(folder.pdf()), "%PDF-1.4 stub");
    EXPECT_EQ(folder.opened(), QStringList{QString::fromStdString(folder.pdf())});
}

TEST(PdfPreview, TheStagedConverterMakesThePdf)
{
    PreviewFolder folder;
    folder.files().write("PlotwrightConfig.ini", "[Settings]\nBlackMode=FALSE\nPaperWidth=420\nPaperHeight=297\n");
    fs::create_symlink(kelto::testing::stageDir() + "/plugin/acad/common/writedwg/Plotwright",
                       folder.files().file("Plotwright"));
    ScriptedAnswerer answers;
    EXPECT_EQ(PdfPreview(folder.folder()).show(QString::fromStdString(folder.drawing())), PdfPreview::Outcome::Opened);
    const kelto::testing::PdfInfo info = kelto::testing::pdfInfo(QString::fromStdString(folder.pdf()));
    // The sizes below mean nothing unless the PDF was read. 420 mm is about 1190.6 points, so they
    // are compared in millimetres within a tolerance.
    ASSERT_TRUE(info.read) << info.text.toStdString();
    EXPECT_NEAR(kelto::testing::pointsToMillimetres(info.widthPoints), 420.0, kelto::testing::kPageSideToleranceMm);
    EXPECT_NEAR(kelto::testing::pointsToMillimetres(info.heightPoints), 297.0, kelto::testing::kPageSideToleranceMm);
    EXPECT_EQ(readFile(folder.drawing() + ".txt"), "true");
    EXPECT_EQ(folder.opened(), QStringList{QString::fromStdString(folder.pdf())});
    EXPECT_TRUE(answers.records().isEmpty());
}

} // namespace
