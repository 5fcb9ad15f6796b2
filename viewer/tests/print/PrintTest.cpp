// Printing the plot drawing in the viewer's own process: to the PDF
// pseudo-device and to printers of the test's own, whose PDFs poppler reads.
#include "PrintFixtures.h"

#include "../program/ViewerWindow.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/PdfPages.h"
#include "testing/TableRow.h"
#include "viewer/print/LayoutPrintJob.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kelto::drawkit::Layout;
using kelto::drawkit::test::FakePrinters;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The viewer's window on a copy of the plot drawing, with the test's printers.
class PrintWindow {
public:
    // Printers, style sheets and the history file are put in place before the drawing is opened. A
    // failure is thrown because a fatal test assertion cannot be used in a constructor.
    PrintWindow()
    {
        auto printers = std::make_unique<FakePrinters>(FakePrinters::officeAndPlotter(m_window.folder().file("printed")));
        // The pointer is taken before the move, which empties the unique_ptr. Ownership passes to
        // the window's printing state, so this pointer must not be deleted here.
        m_printers = printers.get();
        m_window.state().printing().setPrinters(std::move(printers), PrintBench::styleSheetFolder());
        m_window.state().printing().setHistoryFile(QString::fromStdString(m_window.folder().file("LookwellPrintSet.ini")));
        fs::copy_file(PrintBench::plotDrawing(), drawing());
        if (!m_window.proxy().OpenDrawing(QString::fromStdString(drawing())))
            throw std::runtime_error("the plot drawing did not open");
    }

    std::string drawing() const { return m_window.folder().file("sheet.dwg"); }
    CLookwellView& view() const { return m_window.view(); }
    // Each call makes a new Layout over the database's current layout. Changes made through one
    // are seen by the next and by the view, so a test may set the device on a temporary.
    Layout layout() const
    {
        kelto::drawkit::Database& database = *m_window.document().database();
        return Layout(database, database.currentLayout());
    }
    ViewerWindow& window() { return m_window; }
    // The PDF a printer wrote for its nth job.
    std::string printed(const std::string& printer, int job = 1) const
    {
        // Jobs count from 1, so the first one on "Office Colour" is "Office Colour-1.pdf" in that
        // printer's folder.
        return m_printers->folderOf(printer) + "/" + printer + "-" + std::to_string(job) + ".pdf";
    }
    // The name joins the drawing's base name and the layout's name: "sheet.dwg" and "Model" give
    // "sheet-Model.pdf".
    std::string pdfDeviceOutput() const { return m_window.folder().file("sheet-Model.pdf"); }

private:
    ViewerWindow m_window;
    FakePrinters* m_printers = nullptr;
};

kelto::testing::PdfInfo infoOf(const std::string& path)
{
    return kelto::testing::pdfInfo(QString::fromStdString(path));
}

double millimetres(double points)
{
    return kelto::testing::pointsToMillimetres(points);
}

// The rotation is the layout's own value, where 1 is a quarter turn. Width and height are the
// expected page sides in millimetres.
struct PageRow {
    const char* name;
    int rotation;
    double width;
    double height;
};

class PdfDevicePage : public ::testing::TestWithParam<PageRow> {};

TEST_P(PdfDevicePage, TakesThePaperAsTheDrawingStandsOnIt)
{
    PrintWindow window;
    Layout layout = window.layout();
    // The expected sizes follow from this device and paper, so a changed drawing stops the test
    // here and not at a puzzling page size.
    ASSERT_TRUE(kelto::drawkit::PlotSettingsValidator::isPdfDevice(layout.plotDevice()));
    ASSERT_EQ(layout.paperWidth(), 420.0);
    ASSERT_EQ(layout.paperHeight(), 297.0);
    // Only the rotation differs between the rows: 0 leaves the page at 420 x 297, and 1 swaps its
    // sides to 297 x 420.
    layout.setPlotRotation(GetParam().rotation);
    ScriptedAnswerer answers;
    ASSERT_TRUE(window.view().OnFilePrintDirect());
    const kelto::testing::PdfInfo info = infoOf(window.pdfDeviceOutput());
    ASSERT_TRUE(info.read) << info.text.toStdString();
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(millimetres(info.widthPoints), GetParam().width, kelto::testing::kPageSideToleranceMm);
    EXPECT_NEAR(millimetres(info.heightPoints), GetParam().height, kelto::testing::kPageSideToleranceMm);
    EXPECT_TRUE(answers.records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Printing, PdfDevicePage,
                         ::testing::Values(PageRow{"Unturned", 0, 420, 297}, PageRow{"QuarterTurn", 1, 297, 420}),
                         CaseName());

// The view allows 2 copies and the dialog asks for 5. A box tells of the difference, and the job
// still prints, with 2 copies.
TEST(Printing, CopiesChosenInTheDialogAreHeldToThePrintCount)
{
    PrintWindow window;
    Layout layout = window.layout();
    ASSERT_TRUE(window.window().state().printing().validator().setPlotCfgName(layout, "Office Colour", "A4"));
    window.view().setPrintCount(2);
    ScriptedAnswerer answers;
    answers.push([](QDialog& dialog) {
        // The number has to be set before the click, because the click ends the dialog. Its result
        // is then handed back as the answer.
        dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(5);
        dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
        return dialog.result();
    });
    answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    ASSERT_TRUE(window.view().OnFilePrint());
    ASSERT_EQ(answers.records().size(), 2);
    EXPECT_EQ(answers.records().at(0).dialogClass, "CMyPrintDialog");
    EXPECT_TRUE(answers.records().at(1).texts.contains(LayoutPrintJob::copiesMessage(5, 2)));
    // The check above shows that the box uses this message; this one fixes the wording itself,
    // with its line break after "copies ".
    EXPECT_EQ(LayoutPrintJob::copiesMessage(5, 2),
              "The number of copies you set (5) and the number of copies \nallowed (2) is not the same, the system "
              "will print 2 copies!");
    const kelto::testing::PdfInfo info = infoOf(window.printed("Office Colour"));
    ASSERT_TRUE(info.read) << info.text.toStdString();
    // The drawing fills one page, so two copies in one job make two pages in the first job's file.
    EXPECT_EQ(info.pages, 2);
}

TEST(Printing, ThePrintDialogHidesItsPageSetupButton)
{
    PrintWindow window;
    ScriptedAnswerer answers;
    bool hidden = false;
    answers.push([&hidden](QDialog& dialog) {
        // Read while the dialog is open, as it cannot be relied on afterwards. isHidden() asks
        // about the button itself, whereas isVisible() would also be false if just its parent were
        // not shown.
        hidden = dialog.findChild<QPushButton*>(QStringLiteral("209"))->isHidden();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(window.view().OnFilePrint());
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(fs::exists(window.pdfDeviceOutput()));
}

struct UnusableRow {
    const char* name;
    const char* device;
    const char* message;
};

class UnusableDevice : public ::testing::TestWithParam<UnusableRow> {};

// A single record means the message box came alone: the device is checked before any print dialog
// is shown.
TEST_P(UnusableDevice, IsToldAndPrintsNothing)
{
    PrintWindow window;
    window.layout().setPlotDevice(GetParam().device);
    ScriptedAnswerer answers;
    answers.push([](QDialog&) { return int(QMessageBox::Ok); });
    EXPECT_FALSE(window.view().OnFilePrint());
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_TRUE(answers.records().at(0).texts.contains(QString::fromUtf8(GetParam().message)))
        << answers.records().at(0).texts.join(QLatin1Char('|')).toStdString();
}

// "None" counts as no printer set, while the name of an unknown printer is put in front of its
// message.
INSTANTIATE_TEST_SUITE_P(
    Printing, UnusableDevice,
    ::testing::Values(UnusableRow{"None", "None", "The printer is not set, please setup the printer before this setp."},
                      UnusableRow{"UnknownPrinter", "Gone Printer",
                                  "Gone Printer: This print configuration cannot be used. Please configure the "
                                  "correct printer"}),
    CaseName());

// Closing the preview as rejected must leave no PDF behind.
TEST(Printing, PreviewShowsNoPrintDialog)
{
    PrintWindow window;
    ScriptedAnswerer answers;
    answers.push([](QDialog&) { return int(QDialog::Rejected); });
    window.view().OnFilePrintPreview();
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records().at(0).dialogClass, "QPrintPreviewDialog");
    EXPECT_FALSE(fs::exists(window.pdfDeviceOutput()));
}

// A pixel is grey only when its three channels are equal, so (10, 10, 11) already counts as
// colour. One such pixel ends the search. A null image has no pixels and gives false, so a caller
// expecting grey must rule it out first.
bool hasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() != pixel.green() || pixel.green() != pixel.blue())
                return true;
        }
    }
    return false;
}

TEST(Printing, AMonochromePrinterPrintsGreysAndTheScreenKeepsItsColours)
{
    PrintWindow window;
    window.window().frame().show();
    // Without colour on the screen beforehand, the check after printing would prove nothing.
    ASSERT_TRUE(hasColour(window.view().grab().toImage()));
    Layout layout = window.layout();
    ASSERT_TRUE(window.window().state().printing().validator().setPlotCfgName(layout, "Plotter Mono", "A3"));
    ScriptedAnswerer answers;
    ASSERT_TRUE(window.view().OnFilePrintDirect());
    const QImage printed = kelto::testing::pdfPage(QString::fromStdString(window.printed("Plotter Mono")), 30);
    // A page that could not be rendered would otherwise pass as grey.
    ASSERT_FALSE(printed.isNull());
    EXPECT_FALSE(hasColour(printed));
    window.view().update();
    // Grabbed again after the job, to show that the printer's greys did not carry over to the
    // view.
    EXPECT_TRUE(hasColour(window.view().grab().toImage()));
    EXPECT_TRUE(answers.records().isEmpty());
}

// The remembered printer reaches the layout through the dialog with no control changed but the
// button. Cancel therefore has a real change to undo: the layout is back on the PDF device. OK on
// a second run leaves it on "Plotter Mono".
TEST(Printing, PageSetupCancelledTakesItsChangesBackAndOkKeepsThem)
{
    PrintWindow window;
    const std::string history = window.window().folder().write("LookwellPrintSet.ini",
                                                                "[HistoryPrintSettings]\nDeviceName=Plotter Mono\n");
    ScriptedAnswerer answers;
    answers.push(ScriptedAnswerer::click(QStringLiteral("IDCANCEL")));
    window.view().OnPageSetup();
    EXPECT_TRUE(kelto::drawkit::PlotSettingsValidator::isPdfDevice(window.layout().plotDevice()));
    answers.push(ScriptedAnswerer::click(QStringLiteral("IDOK")));
    window.view().OnPageSetup();
    EXPECT_EQ(window.layout().plotDevice(), "Plotter Mono");
    // The answerer keeps its records across both runs, one dialog for each.
    ASSERT_EQ(answers.records().size(), 2);
    EXPECT_EQ(answers.records().at(0).dialogClass, "CPageSetupDlg");
}

} // namespace
