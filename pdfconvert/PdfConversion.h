#pragma once
#include "pdfconvert/ConversionJob.h"
#include "pdfconvert/PdfExportSettings.h"

#include <QStringList>

namespace kelto::drawkit {
class TextMetrics;
}

// Turns a conversion job into a PDF through the drawing kit: reads the
// drawing (DXF, or DWG through the kit's reader, whose warning joins the
// log), decides the paper (the command line's, else the active layout's when
// both sides exceed 0.001 mm), and exports the active layout fitted to the
// page. An output file that is there already is removed once the drawing
// is read, unless it is the drawing itself: then nothing is removed or
// written. A drawing larger than kLargestDrawing is not read, since reading
// and drawing it takes many times its size in memory. What goes wrong goes
// into the job's log or a "PDF error" box.
class PdfConversion {
public:
    static constexpr qint64 kLargestDrawing = qint64(512) * 1024 * 1024;

    explicit PdfConversion(kelto::drawkit::TextMetrics& fonts);

    void convertDrawing(ConversionJob& job);
    static void collectLayouts(const PdfExportSettings& settings, QStringList& layouts);
    // True when it wrote the PDF.
    bool runPdfExport(PdfExportSettings& settings);
    unsigned applyPdfExportSettings(PdfExportSettings& settings, const QString& outputPath);

    // Millimetres from a text read up to the first character that is not
    // part of a number; 0 for an empty or unreadable text.
    static double paperLength(const QString& text);

private:
    kelto::drawkit::TextMetrics& m_fonts;
    QString m_drawingFolder;
};
