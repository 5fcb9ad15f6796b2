/*
 * Packs the switches into one word, the first in the list as bit 0, so reordering the list changes
 * the word's meaning.
 */
#include "pdfconvert/PdfExportSettings.h"

std::uint32_t PdfExportSettings::flagsWord() const
{
    const bool bits[] = {embedTrueTypeFonts, trueTypeAsGeometry, shxAsGeometry, simpleGeometryOptimisation,
                         layers, offLayers, embedOptimisedTrueTypeFonts, hiddenLineRemoval, flateCompression,
                         asciiHexEncoding, hyperlinks, zoomToExtents, linearise, mergeLines, measuringScale};
    std::uint32_t word = 0;
    // The defaults set bits 1, 2, 7, 8 and 11: 2 + 4 + 128 + 256 + 2048 = 2438.
    for (std::uint32_t bit = 0; bit < sizeof(bits); ++bit)
        word |= bits[bit] ? 1u << bit : 0u;
    return word;
}
