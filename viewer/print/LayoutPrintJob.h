#pragma once
#include <QPrinter>
#include <QString>

#include <functional>

namespace kelto::drawkit {
class Database;
class TextMetrics;
} // namespace kelto::drawkit
class ViewerPrinting;
class QWidget;

// One print of the drawing's current layout on the device its page setup
// names: a printer of the printer directory, or the PDF pseudo-device
// "DWG To PDF.pc3", which writes the PDF the kit's plot names beside the
// drawing. The paper is the layout's (landscape when wider than high after
// the plot rotation), the copies are held to the caller's print count, and
// a printer without colour prints in greys (the screen keeps its colours).
// The light palette is drawn on white through the kit's page mapping. What
// goes wrong is told in a box.
class LayoutPrintJob {
public:
    enum class Mode { Dialog, Direct, Preview };

    LayoutPrintJob(ViewerPrinting& printing, kelto::drawkit::TextMetrics* metrics);

    // The page setup the print dialog's hidden button runs.
    void setPageSetup(std::function<void()> pageSetup) { m_pageSetup = std::move(pageSetup); }
    // Whether anything was printed (or previewed).
    bool run(kelto::drawkit::Database* database, const QString& drawingPath, int printCount, Mode mode,
             QWidget* owner);

    QPrinter& printer() { return m_printer; }
    bool monochrome() const { return m_monochrome; }

    static QString copiesMessage(int chosen, int printCount);

private:
    // The printer for the layout's device and paper; false with the message shown.
    bool OnPreparePrinting(kelto::drawkit::Database& database, const QString& drawingPath, int printCount, Mode mode,
                           QWidget* owner);
    bool OnPrint(kelto::drawkit::Database& database, const QString& drawingPath);
    bool preview(kelto::drawkit::Database& database, const QString& drawingPath, QWidget* owner);

    ViewerPrinting& m_printing;
    kelto::drawkit::TextMetrics* m_metrics;
    QPrinter m_printer;
    bool m_monochrome = false;
    std::function<void()> m_pageSetup;
};
