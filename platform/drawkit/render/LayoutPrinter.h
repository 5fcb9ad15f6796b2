#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/render/LayoutPlotter.h"

#include <optional>
#include <string>

class QPrinter;

namespace kelto::drawkit {

class Database;
class PlotSettingsValidator;
class PrinterDirectory;
class TextMetrics;

// What became of a plot: the file a PDF plot wrote, or why nothing was plotted.
struct PlotResult {
    bool plotted = false;
    std::string message;
    std::string file;
    // A style table that could not be read (the plot went on without one).
    std::string warning;
};

// Sends a layout to the device its plot settings name, with its paper,
// turn and plot styles. The PDF pseudo-device writes "<drawing file name
// without extension>-<layout name>.pdf" into the PDF folder (beside the
// drawing unless set), replacing an older one; a printer of the directory
// gets the paper set up as the layout's (portrait when its height is at
// least its width), and a printer without colour prints in greys.
class LayoutPrinter {
public:
    LayoutPrinter(const PlotSettingsValidator& validator, const PrinterDirectory& printers);

    void setPdfFolder(std::string folder) { m_pdfFolder = std::move(folder); }
    void setTextMetrics(TextMetrics* metrics) { m_metrics = metrics; }

    PlotResult plot(Database& database, ObjectId layout, const std::string& drawingPath, int copies = 1) const;

    // Draws the layout with its own plot settings on a printer the caller
    // owns and has set up, on `pages` pages one after the other (copies for
    // a printer that cannot make them); extents are widened by 1.03 as
    // printing does. Why nothing was printed, or none.
    static std::optional<std::string> print(QPrinter& printer, Database& database, ObjectId layout,
                                            const PlotOptions& options, int pages = 1);
    // How the layout is plotted: its line weights and its colour-dependent
    // style table (a table that cannot be read leaves a warning in `result`).
    PlotOptions optionsFor(Database& database, ObjectId layout, const std::string& drawingPath,
                           PlotResult& result) const;
    // The file the PDF pseudo-device writes for a layout of a drawing.
    std::string pdfFileOf(const std::string& drawingPath, const std::string& layoutName) const;

private:
    PlotResult plotToPdf(Database& database, ObjectId layout, const std::string& drawingPath,
                         const PlotOptions& options) const;
    PlotResult plotToPrinter(Database& database, ObjectId layout, const std::string& device, int copies,
                             PlotOptions options) const;

    const PlotSettingsValidator& m_validator;
    const PrinterDirectory& m_printers;
    std::string m_pdfFolder;
    TextMetrics* m_metrics = nullptr;
};

} // namespace kelto::drawkit
