#pragma once
#include <QString>
#include <QStringList>

// One conversion as the command line gives it: input drawing, output PDF,
// monochrome (argument 3 "TRUE" in any case), and a paper size in
// millimetres from arguments 4 and 5 when there are at least five
// arguments. What the conversion reports is appended to `log`; `written`
// is set once this conversion has written the PDF, so that a file of an
// earlier run is never taken for its result.
struct ConversionJob {
    QString inputPath;
    QString outputPath;
    QString log;
    QString paperWidth;
    QString paperHeight;
    bool customPaper = false;
    bool monochrome = false;
    bool written = false;

    // From the arguments after the program's own path (at least two).
    static ConversionJob fromArguments(const QStringList& arguments);
};
