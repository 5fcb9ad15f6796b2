#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <string>

namespace kelto::drawkit {

class Database;
class TextMetrics;

struct PdfExportOptions {
    bool monochrome = false;
    // The program's fonts; the standard fonts when null.
    TextMetrics* metrics = nullptr;
    // Where images the drawing names are looked for besides where it says.
    std::string drawingFolder;
};

// 0 on success, else a code and what it means.
struct PdfExportResult {
    unsigned code = 0;
    std::string description;
};

// Writes one layout as a one-page PDF 1.4 at 600 dpi: a page of the given
// millimetres without margins, the layout's extents fitted and centred on
// it, texts as outlines, in black alone when monochrome. The file appears
// whole or not at all, replacing an older one.
class PdfExport {
public:
    static constexpr unsigned kOk = 0;
    static constexpr unsigned kNoLayout = 0x10002;
    static constexpr unsigned kCannotWrite = 0x10005;
    static constexpr unsigned kZeroPage = 0x10008;
    static constexpr int kResolution = 600;

    static std::string describe(unsigned code);
};

PdfExportResult exportPdf(Database& database, ObjectId layout, const std::string& file, double widthMm,
                          double heightMm, const PdfExportOptions& options = {});

} // namespace kelto::drawkit
