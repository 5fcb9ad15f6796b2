/*
 * Runs the staged converter as a separate process in a temporary folder and helps tests read what
 * it leaves behind. The constructor lays out the folder, and run() starts the program and keeps
 * its output. convertsToA3() builds on run(): it writes a drawing, converts it and checks the
 * outcome in stages. The free functions read result files, logs and images.
 */
#include "PlotwrightRun.h"

#include "platform/drawkit/db/Database.h"
#include "testing/HelperProcess.h"
#include "testing/PdfPages.h"
#include "testing/TestPaths.h"

#include <QFile>

#include <filesystem>

PlotwrightRun::PlotwrightRun()
{
    std::filesystem::create_directories(m_folder.file("program"));
    // The link needs its folder to exist first. Creating it does not check that the target exists,
    // so an unstaged program shows up later, when run() fails to start it.
    std::filesystem::create_symlink(kelto::testing::stageDir() + "/plugin/acad/common/writedwg/Plotwright", program());
}

std::string PlotwrightRun::plotFixture()
{
    return kelto::testing::sourceDir() + "/platform/drawkit/render/tests/fixtures/render_plot.dxf";
}

std::string PlotwrightRun::copyPlotFixture(const std::string& name) const
{
    std::filesystem::copy_file(plotFixture(), file(name), std::filesystem::copy_options::overwrite_existing);
    return file(name);
}

int PlotwrightRun::run(const QStringList& arguments)
{
    kelto::testing::HelperProcess process;
    // A failed start gives -1 just as a timeout does; in both cases m_output keeps its earlier
    // text.
    if (!process.start(QString::fromStdString(program()), arguments, {QStringLiteral("QT_QPA_PLATFORM=offscreen")}))
        return -1;
    if (!process.waitForExit(std::chrono::seconds(120)))
        return -1;
    m_output = process.output().toStdString();
    return process.exitCode();
}

bool PlotwrightRun::convertsToA3(const kelto::drawkit::Database& drawing, const std::string& name,
                                 std::string& failure)
{
    const std::string input = file(name + ".dwg");
    const std::string pdf = file(name + ".pdf");
    kelto::drawkit::DrawingError error;
    // The checks go from cause to effect, so `failure` names the first stage that broke. An exit
    // code of 0 makes the condition with `code` false and lets the chain go on to the result file.
    if (!drawing.writeFile(input, &error))
        failure = "the drawing is not written: " + error.message;
    else if (const int code = run({QString::fromStdString(input), QString::fromStdString(pdf), "TRUE", "420", "297"}))
        failure = "exit code " + std::to_string(code) + ": " + m_output;
    else if (fileText(input + ".txt") != QStringLiteral("true"))
        failure = "the result file says " + fileText(input + ".txt").toStdString();
    else if (!kelto::testing::pdfInfo(QString::fromStdString(pdf)).read)
        failure = "the PDF does not read";
    else
        return true;
    return false;
}

QString fileText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

QString logText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A file without the mark gives a marker text, so a test can tell it from a log that cannot be
    // opened, which gives an empty string.
    if (!bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("<no byte-order mark>");
    // Skips the two mark bytes and counts 16-bit units: a file of 10 bytes holds (10 - 2) / 2 = 4
    // units.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// A pixel is grey when its three channels are equal: (90, 90, 90) passes, (90, 90, 91) ends the
// search. An image without pixels gives true.
bool onlyGreys(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return false;
        }
    }
    return true;
}
