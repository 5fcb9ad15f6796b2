#pragma once
#include <QString>

#include <cstdint>

namespace kelto::drawkit {
class Database;
}

// What the converter asks of the PDF export: fixed defaults, then the job's
// output, drawing, paper and colour. The switches are kept as the record of
// what the export does; flagsWord() packs them as one bit each (2438 with
// the defaults: TrueType and SHX text as geometry, hidden-line removal,
// Flate compression, zoom to extents).
struct PdfExportSettings {
    QString outputPath;
    kelto::drawkit::Database* database = nullptr;
    double paperWidth = 0.0;
    double paperHeight = 0.0;
    bool monochrome = false;
    bool allLayouts = false;

    bool embedTrueTypeFonts = false;
    bool trueTypeAsGeometry = true;
    bool shxAsGeometry = true;
    bool simpleGeometryOptimisation = false;
    bool layers = false;
    bool offLayers = false;
    bool embedOptimisedTrueTypeFonts = false;
    bool hiddenLineRemoval = true;
    bool flateCompression = true;
    bool asciiHexEncoding = false;
    bool hyperlinks = false;
    bool zoomToExtents = true;
    bool linearise = false;
    bool mergeLines = false;
    bool measuringScale = false;

    int geometryDpi = 600;
    int colourImageDpi = 400;
    int monochromeImageDpi = 400;
    int hatchDpi = 150;

    std::uint32_t flagsWord() const;
};
