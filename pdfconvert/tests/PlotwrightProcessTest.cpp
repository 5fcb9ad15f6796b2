// The staged converter run as its callers run it, one process a case, on a
// link to the staged program in a folder of its own (its log lies beside it).
#include "PlotwrightRun.h"

#include "pdfconvert/PdfConversion.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "testing/HelperProcess.h"
#include "testing/PdfPages.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

using kelto::testing::operator<<;
using kelto::testing::pdfInfo;
using kelto::testing::pdfPage;
using kelto::testing::pointsToMillimetres;

// The exact bytes of a log in little-endian UTF-16 after its byte order mark, as hex so that a
// mismatch prints legibly. "参" (U+53C2) gives "fffec253".
QString utf16Log(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    // Goes by UTF-16 code units, low byte first; a character outside the basic plane is written as
    // its two surrogates.
    for (const QChar unit : text) {
        bytes.append(char(unit.unicode() & 0xFF));
        bytes.append(char(unit.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toHex());
}

// The table fills these rows by position, so a new field belongs at the end with a default, or
// each row has to change.
struct ProcessRow {
    std::string name;
    // The arguments, with "@name" standing for a file of the case's folder.
    QStringList arguments;
    // Prepares the case's files (the fixture is copied as "drawing.dxf" first).
    std::function<void(PlotwrightRun&)> prepare;
    // The table uses 0 for a written PDF and 1 for a run that gave none.
    int exitCode;
    // The result file's word; none when no result file is written.
    std::optional<QString> result;
    // The PDF's page in millimetres; none when no PDF is written.
    std::optional<QSizeF> page;
    // Texts the log holds; an empty list when no log is written.
    QStringList logHolds;
    // Compared for equality, so false demands a page that does hold colour. It is read only for
    // rows that expect a page.
    bool greysOnly = true;
};

// Only a leading "@" is replaced: "@nowhere/out.pdf" becomes that path under the case's folder,
// while "TRUE", "420" and an empty argument pass through as they are.
QStringList resolved(const QStringList& arguments, const PlotwrightRun& plotwright)
{
    QStringList result;
    for (const QString& argument : arguments)
        result.append(argument.startsWith(QLatin1Char('@'))
                          ? QString::fromStdString(plotwright.file(argument.mid(1).toStdString()))
                          : argument);
    return result;
}

// Returns void because GoogleTest's ASSERT macros need it; a failed one leaves this helper only,
// not the test that called it.
void zeroPaper(PlotwrightRun& plotwright)
{
    kelto::drawkit::DrawingError error;
    auto database = kelto::drawkit::Database::readFile(PlotwrightRun::plotFixture(), &error);
    ASSERT_TRUE(database) << error.message;
    kelto::drawkit::Layout(*database, database->currentLayout()).setPaperSize(0, 0);
    ASSERT_TRUE(database->writeFile(plotwright.file("zero.dxf"), &error)) << error.message;
}

// The plot fixture with its paper layout "Printer" (210 x 297 mm) current.
void paperLayoutCurrent(PlotwrightRun& plotwright)
{
    kelto::drawkit::DrawingError error;
    auto database = kelto::drawkit::Database::readFile(PlotwrightRun::plotFixture(), &error);
    ASSERT_TRUE(database) << error.message;
    // The choice of layout has to be saved in the file, because the converter is given no layout
    // name and goes by the drawing's current one.
    ASSERT_TRUE(database->setCurrentLayout(database->findLayout("Printer")));
    ASSERT_TRUE(database->writeFile(plotwright.file("sheet.dxf"), &error)) << error.message;
}

// A PDF of an earlier conversion under the output's name, and a drawing
// cut off halfway.
void olderPdfAndCutInput(PlotwrightRun& plotwright)
{
    // The good drawing has a name of its own, so its result file "older.dxf.txt" cannot be
    // mistaken for that of "cut.dxf", which the case reads afterwards.
    std::filesystem::copy_file(PlotwrightRun::plotFixture(), plotwright.file("older.dxf"));
    ASSERT_EQ(plotwright.run({QString::fromStdString(plotwright.file("older.dxf")),
                              QString::fromStdString(plotwright.file("out.pdf")), "TRUE", "420", "297"}),
              0);
    // Makes sure there is an older PDF to lose; otherwise the later check that none exists would
    // prove nothing.
    ASSERT_TRUE(std::filesystem::exists(plotwright.file("out.pdf")));
    const QString whole = fileText(PlotwrightRun::plotFixture());
    QFile cut(QString::fromStdString(plotwright.file("cut.dxf")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The file is flushed and closed when the QFile goes out of scope, before the case runs the
    // converter on it.
    cut.write(whole.left(whole.size() / 2).toLatin1());
}

// A drawing one byte over the limit, sparse: it takes no room on the disk.
void drawingOverTheLimit(PlotwrightRun& plotwright)
{
    std::filesystem::copy_file(PlotwrightRun::plotFixture(), plotwright.file("huge.dxf"));
    // Growing the copy leaves the real drawing at its start and fills the rest with zero bytes.
    // One byte over is the smallest size that has to be refused.
    std::filesystem::resize_file(plotwright.file("huge.dxf"), PdfConversion::kLargestDrawing + 1);
}

class PlotwrightProcess : public ::testing::TestWithParam<ProcessRow> {};

// The order matters: the fixture is copied and hashed, the row's own files are made, and only then
// does the converter run. The result file, PDF, log and input are judged after it has ended.
TEST_P(PlotwrightProcess, RunsAsItsCallersRunIt)
{
    const ProcessRow& row = GetParam();
    PlotwrightRun plotwright;
    const std::string input = plotwright.copyPlotFixture("drawing.dxf");
    // Taken before the row's preparation, so a helper that altered the shared input would be
    // noticed as well as a converter that did.
    const QByteArray inputHash =
        QCryptographicHash::hash(fileText(input).toLatin1(), QCryptographicHash::Sha256);
    if (row.prepare)
        row.prepare(plotwright);
    const QStringList arguments = resolved(row.arguments, plotwright);

    EXPECT_EQ(plotwright.run(arguments), row.exitCode) << plotwright.output();

    // The result file's name is the whole input name plus ".txt", as in "drawing.dxf.txt", or
    // "drawing.txt" for the input without an extension. value() gives an empty string when the
    // argument is missing.
    const std::string resultFile = arguments.value(0).toStdString() + ".txt";
    if (row.result)
        EXPECT_EQ(fileText(resultFile), *row.result);
    else
        EXPECT_FALSE(std::filesystem::exists(resultFile));

    // Empty for a row with a single argument; the check for an absent PDF is then skipped.
    const std::string pdf = arguments.value(1).toStdString();
    if (row.page) {
        const auto info = pdfInfo(QString::fromStdString(pdf));
        ASSERT_TRUE(info.read) << info.text.toStdString();
        EXPECT_NEAR(pointsToMillimetres(info.widthPoints), row.page->width(), kelto::testing::kPageSideToleranceMm);
        EXPECT_NEAR(pointsToMillimetres(info.heightPoints), row.page->height(), kelto::testing::kPageSideToleranceMm);
        // 25.4 dots an inch is one dot a millimetre, enough to tell colour from grey.
        const QImage page = pdfPage(QString::fromStdString(pdf), 25.4);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(onlyGreys(page), row.greysOnly);
    } else if (!pdf.empty()) {
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }

    // A row without log texts demands that there is no log at all, not just an empty one.
    if (row.logHolds.isEmpty()) {
        EXPECT_FALSE(std::filesystem::exists(plotwright.log())) << logText(plotwright.log()).toStdString();
    } else {
        const QString log = logText(plotwright.log());
        for (const QString& text : row.logHolds)
            EXPECT_TRUE(log.contains(text)) << text.toStdString() << " not in " << log.toStdString();
    }
    // Checked in each row, also where the converter was given another file.
    EXPECT_EQ(QCryptographicHash::hash(fileText(input).toLatin1(), QCryptographicHash::Sha256), inputHash);
}

const QSizeF kA3Millimetres(420, 297);

// The rows fall into three outcomes. Success gives 0, "true", a PDF and no log. Too few arguments
// or a missing input give 1 and a log but no result file. A conversion that fails gives 1, "false"
// and a log, and leaves no PDF. The paper size and the third argument may be left out:
// "StarIsAnOrdinaryCharacter" passes two arguments and still gets as far as looking for its input.
INSTANTIATE_TEST_SUITE_P(
    Table, PlotwrightProcess,
    ::testing::Values(
        ProcessRow{"MonochromeA3", {"@drawing.dxf", "@out.pdf", "TRUE", "420", "297"}, {}, 0, "true", kA3Millimetres, {}},
        ProcessRow{"SixArguments", {"@drawing.dxf", "@out.pdf", "TRUE", "297", "210", "0"}, {}, 0, "true",
                   QSizeF(297, 210), {}},
        ProcessRow{"LowerCaseTrue", {"@drawing.dxf", "@out.pdf", "true"}, {}, 0, "true", kA3Millimetres, {}},
        ProcessRow{"FourArgumentsTakeTheLayoutsPaper", {"@drawing.dxf", "@out.pdf", "FALSE", ""}, {}, 0, "true", kA3Millimetres,
                   {}, false},
        ProcessRow{"TooFewArguments", {"@drawing.dxf"}, {}, 1, std::nullopt, std::nullopt,
                   {QStringLiteral("参数错误！")}},
        ProcessRow{"MissingInput", {"@missing.dxf", "@out.pdf", "TRUE"}, {}, 1, std::nullopt, std::nullopt,
                   {QStringLiteral("找不到文件：")}},
        ProcessRow{"StarIsAnOrdinaryCharacter", {"@draw*.dxf", "@out.pdf"}, {}, 1, std::nullopt, std::nullopt,
                   {QStringLiteral("找不到文件：")}},
        ProcessRow{"InputWithoutExtension", {"@drawing", "@out.pdf", "TRUE", "420", "297"},
                   [](PlotwrightRun& p) { std::filesystem::copy_file(PlotwrightRun::plotFixture(), p.file("drawing")); }, 0, "true",
                   kA3Millimetres, {}},
        ProcessRow{"ZeroPaperAndNoneGiven", {"@zero.dxf", "@out.pdf", "TRUE"}, zeroPaper, 1, "false", std::nullopt,
                   {QStringLiteral("导出失败，未能生成PDF文件："), QStringLiteral("0x10008"),
                    QStringLiteral("Please enable Zoom to extents check box")}},
        ProcessRow{"CurrentPaperLayoutTakesItsPaper", {"@sheet.dxf", "@out.pdf", "TRUE"}, paperLayoutCurrent, 0, "true",
                   QSizeF(210, 297), {}},
        ProcessRow{"FailingInputOverAnOlderPdf", {"@cut.dxf", "@out.pdf", "TRUE", "420", "297"}, olderPdfAndCutInput,
                   1, "false", std::nullopt, {QStringLiteral("导出失败，未能生成PDF文件："), QStringLiteral("Teigha Error: ")}},
        ProcessRow{"DrawingOverTheSizeLimit", {"@huge.dxf", "@out.pdf", "TRUE", "420", "297"}, drawingOverTheLimit, 1,
                   "false", std::nullopt, {QStringLiteral("导出失败，未能生成PDF文件："), QStringLiteral("more than the")}},
        ProcessRow{"MissingOutputFolder", {"@drawing.dxf", "@nowhere/out.pdf", "TRUE", "420", "297"}, {}, 1, "false",
                   std::nullopt, {QStringLiteral("Unable to create file")}}),
    kelto::testing::CaseName());

TEST(PlotwrightLogFile, TooFewArgumentsLeaveOnlyTheBareLog)
{
    PlotwrightRun plotwright;
    EXPECT_EQ(plotwright.run({}), 1);
    QFile log(QString::fromStdString(plotwright.log()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Compares the whole file, so a time stamp, a line end or a second byte order mark would fail
    // here, unlike the searches for a text in the table above.
    EXPECT_EQ(QString::fromLatin1(log.readAll().toHex()), utf16Log(QStringLiteral("参数错误！")));
}

TEST(PlotwrightLogFile, ASecondFailureReplacesTheLog)
{
    PlotwrightRun plotwright;
    // Called directly, outside the table, to get a first failure whose log text the second one
    // does not share.
    zeroPaper(plotwright);
    EXPECT_EQ(plotwright.run({QString::fromStdString(plotwright.file("zero.dxf")),
                              QString::fromStdString(plotwright.file("out.pdf"))}),
              1);
    EXPECT_TRUE(logText(plotwright.log()).contains(QStringLiteral("0x10008")));
    plotwright.copyPlotFixture("drawing.dxf");
    // Fails for another reason in the same folder, so both runs write the same log file.
    EXPECT_EQ(plotwright.run({QString::fromStdString(plotwright.file("drawing.dxf")),
                              QString::fromStdString(plotwright.file("nowhere/out.pdf")), "TRUE", "420", "297"}),
              1);
    const QString log = logText(plotwright.log());
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to create file")));
    // The first run's code must be gone; finding the new text alone would also be true of a log
    // that is appended to.
    EXPECT_FALSE(log.contains(QStringLiteral("0x10008")));
}

struct SameFileRow {
    std::string name;
    // The output's path as the caller spells it, made in the case's folder
    // beside the input "drawing.dxf".
    std::function<std::string(PlotwrightRun&)> output;
};

class PlotwrightOutputOverInput : public ::testing::TestWithParam<SameFileRow> {};

// Refusing the run is not enough: the drawing has to keep its content, the result file has to say
// "false" and the log has to name the reason.
TEST_P(PlotwrightOutputOverInput, LeavesTheDrawingAsItWas)
{
    PlotwrightRun plotwright;
    const std::string input = plotwright.copyPlotFixture("drawing.dxf");
    const QString before = fileText(input);
    // An unread or empty file would make the comparison after the run meaningless.
    ASSERT_FALSE(before.isEmpty());

    // The output's path is made here, after the input was copied, because a hard link needs an
    // existing file to point to.
    EXPECT_EQ(plotwright.run({QString::fromStdString(input), QString::fromStdString(GetParam().output(plotwright)),
                              "TRUE", "420", "297"}),
              1)
        << plotwright.output();

    EXPECT_EQ(fileText(input), before);
    EXPECT_EQ(fileText(input + ".txt"), QStringLiteral("false"));
    EXPECT_TRUE(logText(plotwright.log()).contains(QStringLiteral("The output is the input drawing")))
        << logText(plotwright.log()).toStdString();
}

// The output is named as the file that will receive the result. The test does not create that file
// first, so the clash has to be found without relying on its being there.
TEST(PlotwrightOutputOverTheResult, IsRefusedAndTheResultSaysFalse)
{
    PlotwrightRun plotwright;
    const std::string input = plotwright.copyPlotFixture("drawing.dxf");
    EXPECT_EQ(plotwright.run({QString::fromStdString(input), QString::fromStdString(input + ".txt"), "TRUE", "420",
                              "297"}),
              1)
        << plotwright.output();
    // The word in the file shows that the result was still written there and no PDF took its
    // place.
    EXPECT_EQ(fileText(input + ".txt"), QStringLiteral("false"));
    EXPECT_TRUE(logText(plotwright.log()).contains(QStringLiteral("The output is the result file")))
        << logText(plotwright.log()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, PlotwrightOutputOverInput,
    ::testing::Values(SameFileRow{"SamePath", [](PlotwrightRun& p) { return p.file("drawing.dxf"); }},
                      SameFileRow{"AnotherSpelling",
                                  [](PlotwrightRun& p) {
                                      // The folder has to exist for "sub/.." to resolve; the path
                                      // then differs from the input's as text but leads to the
                                      // same file.
                                      std::filesystem::create_directories(p.file("sub"));
                                      return p.file("sub/../drawing.dxf");
                                  }},
                      SameFileRow{"LinkToTheInput",
                                  [](PlotwrightRun& p) {
                                      // Has another name and extension; following the link leads
                                      // back to the input.
                                      std::filesystem::create_symlink(p.file("drawing.dxf"), p.file("link.pdf"));
                                      return p.file("link.pdf");
                                  }},
                      SameFileRow{"HardLinkToTheInput",
                                  [](PlotwrightRun& p) {
                                      // A hard link resolves to its own name, so comparing
                                      // resolved paths does not reveal it; only the identity of
                                      // the file itself does.
                                      std::filesystem::create_hard_link(p.file("drawing.dxf"), p.file("hard.pdf"));
                                      return p.file("hard.pdf");
                                  }}),
    kelto::testing::CaseName());

} // namespace
