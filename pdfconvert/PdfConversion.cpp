/*
 * Takes one job through three stages. convertDrawing refuses unsuitable outputs, reads the
 * drawing, clears an older PDF and settles the paper; runPdfExport checks that the output can be
 * created and turns failures into a box; applyPdfExportSettings runs the export inside a
 * transaction that it then aborts. Problems found before the export stage go to job.log, and
 * job.written becomes true only when the export returns code 0.
 */
#include "pdfconvert/PdfConversion.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/PdfExport.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/PrinterDirectory.h"
#include "platform/win/VersionInfo.h"
#include "shared/modal/ModalAnswerer.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

using kelto::drawkit::Database;
using kelto::drawkit::Layout;
using kelto::drawkit::PlotSettingsValidator;

namespace {

constexpr double kSmallestPaper = 0.001;
const QString kPdfError = QStringLiteral("PDF error");
const QString kCustomDevice = QStringLiteral("Custom Device");

// The converter plots to the PDF device alone; no printer is ever asked.
class NoPrinters : public kelto::drawkit::PrinterDirectory {
public:
    std::vector<std::string> printerNames() const override { return {}; }
    std::optional<kelto::drawkit::PrinterDescription> printer(const std::string&) const override { return {}; }
    bool aim(QPrinter&, const std::string&) const override { return false; }
    std::string defaultPrinter() const override { return {}; }
};

void showBox(const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, kPdfError, text, QMessageBox::Ok);
    ModalAnswerer::exec(box);
}

// Whether the output can be created, leaving nothing behind that was not there.
bool canCreate(const QString& path)
{
    const bool existed = QFileInfo::exists(path);
    QFile probe(path);
    // Append opens an existing file without emptying it, while Truncate creates a missing one, so
    // the probe does not cost an existing file its content.
    if (!probe.open(QIODevice::WriteOnly | (existed ? QIODevice::Append : QIODevice::Truncate)))
        return false;
    probe.close();
    if (!existed)
        QFile::remove(path);
    return true;
}

bool namesTheSameFile(const QString& first, const QString& second)
{
    std::error_code error;
    // The files themselves are compared, so different spellings and links of one file match. With
    // the error argument a missing file, the usual case for a new PDF, gives false instead of an
    // exception.
    return std::filesystem::equivalent(first.toStdString(), second.toStdString(), error);
}

QString describeExportError(unsigned code)
{
    return QString::fromStdString(kelto::drawkit::PdfExport::describe(code));
}

} // namespace

PdfConversion::PdfConversion(kelto::drawkit::TextMetrics& fonts) : m_fonts(fonts) {}

double PdfConversion::paperLength(const QString& text)
{
    const std::string bytes = text.toStdString();
    const char* start = bytes.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // An end equal to start means that no number was read. "297mm" gives 297 and "abc" gives 0;
    // "1e999" overflows to infinity and gives 0 too. A negative number is returned as it is.
    return end == start || !std::isfinite(value) ? 0.0 : value;
}

void PdfConversion::convertDrawing(ConversionJob& job)
{
    // The order matters: the second call puts the numeric part back to "C" after the first has
    // taken the user's locale. Under a locale with a decimal comma, strtod in paperLength would
    // read "297.5" as 297.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    // Kept for applyPdfExportSettings, which passes it to the export; it stays empty if
    // runPdfExport is called without this method.
    m_drawingFolder = QFileInfo(job.inputPath).absolutePath();
    const kelto::win::VersionInfo version = kelto::win::programVersion();
    job.log += QStringLiteral("Developed using %1 drawing kit, %2\n")
                   .arg(QString::fromStdString(version.productName), QString::fromStdString(version.version));

    // The drawing is the user's: an output that names it (by any path or
    // link) is refused before anything is removed or written.
    if (namesTheSameFile(job.inputPath, job.outputPath)) {
        job.log += QStringLiteral("The output is the input drawing, which stays as it was: ") + job.outputPath +
                   QLatin1Char('\n');
        return;
    }
    // Written over by the result word at the end, it would say "true" of a
    // PDF that is gone.
    if (namesTheSameFile(job.inputPath + QStringLiteral(".txt"), job.outputPath)) {
        job.log += QStringLiteral("The output is the result file: ") + job.outputPath + QLatin1Char('\n');
        return;
    }
    // The limit itself is allowed: a drawing of 536870912 bytes is still read, one byte more is
    // not.
    const qint64 size = QFileInfo(job.inputPath).size();
    kelto::drawkit::DrawingError error;
    std::unique_ptr<Database> database =
        size > kLargestDrawing ? nullptr : Database::readFile(job.inputPath.toStdString(), &error);
    // A PDF of an earlier run must not stand in for this one's.
    if (QFileInfo::exists(job.outputPath) && !QFile::remove(job.outputPath))
        job.log += QStringLiteral("Cannot remove the older output: ") + job.outputPath + QLatin1Char('\n');
    // Tested before the null database, which an over-large drawing leaves as well; the other
    // branch would log a read error although nothing was read.
    if (size > kLargestDrawing) {
        job.log += QStringLiteral("The drawing holds %1 bytes, more than the %2 a conversion takes.\n")
                       .arg(size)
                       .arg(kLargestDrawing);
        return;
    }
    if (!database) {
        job.log += QStringLiteral("Teigha Error: ") + QString::fromStdString(error.message) + QStringLiteral("\n\n");
        return;
    }
    if (!database->readWarning().empty())
        job.log += QString::fromStdString(database->readWarning()) + QLatin1Char('\n');

    PdfExportSettings settings;
    settings.outputPath = job.outputPath;
    // A borrowed pointer: the unique_ptr above keeps ownership and lives until after the export.
    settings.database = database.get();
    settings.monochrome = job.monochrome;
    if (job.customPaper) {
        settings.paperWidth = paperLength(job.paperWidth);
        settings.paperHeight = paperLength(job.paperHeight);
    } else {
        // Both sides have to pass. A layout of 210 x 0 leaves width and height at their default
        // 0.0, and the export is then given 0 by 0.
        const Layout active(*database, database->currentLayout());
        if (active.paperWidth() > kSmallestPaper && active.paperHeight() > kSmallestPaper) {
            settings.paperWidth = active.paperWidth();
            settings.paperHeight = active.paperHeight();
        }
    }
    job.written = runPdfExport(settings);
}

void PdfConversion::collectLayouts(const PdfExportSettings& settings, QStringList& layouts)
{
    const Database& database = *settings.database;
    // Exactly one name is appended, which is what lets applyPdfExportSettings take
    // exported.front() without an emptiness check.
    layouts.append(QString::fromStdString(database.layoutName(database.currentLayout())));
}

bool PdfConversion::runPdfExport(PdfExportSettings& settings)
{
    // Checked before the export so that an unusable path gets its own message instead of an export
    // error number.
    if (!canCreate(settings.outputPath)) {
        showBox(QStringLiteral("Unable to create file"), QMessageBox::NoIcon);
        return false;
    }
    const unsigned code = applyPdfExportSettings(settings, settings.outputPath);
    if (code == 0)
        return true;
    // The code is shown in base 16, so 26 appears as 0x1a.
    QString text = QStringLiteral("Error number : 0x%1. \n %2").arg(code, 0, 16).arg(describeExportError(code));
    if (code == kelto::drawkit::PdfExport::kZeroPage)
        text += QStringLiteral("\nPlease enable Zoom to extents check box or\ndefine page parameters for layout in page setup dialog.");
    showBox(text, QMessageBox::Critical);
    return false;
}

unsigned PdfConversion::applyPdfExportSettings(PdfExportSettings& settings, const QString& outputPath)
{
    Database& database = *settings.database;
    QStringList layouts;
    collectLayouts(settings, layouts);
    NoPrinters printers;
    const PlotSettingsValidator validator(printers, std::string());
    // The loop below may change a layout's plot device. The export runs while that change is in
    // place, and the abort after it takes the change back, so the order of change, export and
    // abort must stay.
    database.startTransaction();
    std::vector<kelto::drawkit::ObjectId> exported;
    for (const QString& name : layouts) {
        Layout layout(database, database.findLayout(name.toStdString()));
        const QString device = QString::fromStdString(layout.plotDevice());
        // The length is passed explicitly because the constant is given as data and size, which
        // promises no closing zero.
        const QString pdfDevice = QString::fromUtf8(PlotSettingsValidator::kPdfDevice.data(),
                                                    int(PlotSettingsValidator::kPdfDevice.size()));
        // A layout already on the PDF device or on "Custom Device" keeps its setting; another
        // device name is replaced by the PDF device.
        if (device != pdfDevice && device != kCustomDevice)
            validator.setPlotCfgName(layout, PlotSettingsValidator::kPdfDevice);
        exported.push_back(layout.id());
    }
    kelto::drawkit::PdfExportOptions options;
    options.monochrome = settings.monochrome;
    options.metrics = &m_fonts;
    options.drawingFolder = m_drawingFolder.toStdString();
    const auto result = kelto::drawkit::exportPdf(database, exported.front(), outputPath.toStdString(),
                                                  settings.paperWidth, settings.paperHeight, options);
    database.abortTransaction();
    return result.code;
}
