#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>
#include <string_view>

// The thumbnail a drawing carries: in a DXF file the THUMBNAILIMAGE
// section, a device-independent bitmap (header, palette, bits) written as
// hexadecimal lines. A DWG file shows none: the DWG reader hands over no
// thumbnail. Damaged input gives an error, never a crash.
namespace DrawingThumbnail {

// The section's bitmap bytes; empty with an empty `error` when the text has
// no thumbnail section, empty with `error` set when the section is damaged
// (odd or non-hexadecimal data, or not the size the section declares).
QByteArray fromDxfText(std::string_view text, std::string* error);
// The picture of a bitmap; a null image with `error` when the bitmap is not
// one this reader draws (1, 4, 8, 16, 24 or 32 bits per pixel, not
// compressed, at most 8192 pixels a side, all its bits present).
QImage toImage(const QByteArray& bitmap, std::string* error);
// The thumbnail of the drawing file at `path` (a ".dwg", ".dxf" or "_del"
// name); a null image when it has none or it cannot be read.
QImage ofFile(const QString& path);

} // namespace DrawingThumbnail
