#pragma once
#include <QImage>
#include <QString>

namespace kelto::testing {

// What poppler's tools (pdfinfo, pdftoppm) see in a PDF file, so that tests
// check the PDFs the suite writes with a reader written elsewhere.
struct PdfInfo {
    bool read = false;
    int pages = 0;
    double widthPoints = 0.0;
    double heightPoints = 0.0;
    QString version;
    // pdfinfo's whole answer, for failure messages.
    QString text;
};

PdfInfo pdfInfo(const QString& path);
// The first page as an image, `dotsPerInch` dots per inch; null when
// pdftoppm cannot read the file.
QImage pdfPage(const QString& path, double dotsPerInch);
// Millimetres of a length in PDF points.
double pointsToMillimetres(double points);
// Qt writes page sizes in whole points, so a page's side lies within half a
// point of the millimetres asked for.
constexpr double kPageSideToleranceMm = 25.4 / 72 / 2;

} // namespace kelto::testing
