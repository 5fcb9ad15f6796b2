/*
 * Turns one drawing file into pictures: every layout the device accepts is drawn in a dark and a
 * light palette, and on request ezdxf draws the same layout for comparison. The drawing is read
 * first; a DWG is then written out as DXF, since ezdxf is given that file. Failures are collected
 * as texts in a list that grows over all calls, so the caller can go on with the next drawing and
 * print them at the end.
 */
#include "DrawingShots.h"

#include "EzdxfPicture.h"
#include "Gallery.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"

#include <QFileInfo>
#include <QImage>

#include <utility>

using namespace kelto::drawkit;

namespace {

const QSize kPictureSize(1600, 1000);

// A layout name as part of a file name.
QString fileNameOf(const std::string& layout)
{
    // Spaces, slashes, backslashes and asterisks each become one underscore, so "A/B 1" gives
    // "A_B_1" and a layout name can't add a folder to the path.
    QString name = QString::fromStdString(layout);
    for (QChar& c : name)
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('*'))
            c = QLatin1Char('_');
    return name;
}

} // namespace

DrawingShots::DrawingShots(Gallery& gallery, bool withEzdxf) : m_gallery(gallery), m_withEzdxf(withEzdxf) {}

QString DrawingShots::dxfOf(const QString& path, const QString& stem, bool fromDwg)
{
    if (!fromDwg)
        return path;
    return QFileInfo(m_gallery.folder() + QLatin1Char('/') + stem + QStringLiteral(".dxf")).absoluteFilePath();
}

bool DrawingShots::shoot(const QString& path)
{
    DrawingError error;
    const auto drawing = Database::readFile(path.toStdString(), &error);
    if (!drawing) {
        m_errors.append(path + QStringLiteral(": ") + QString::fromStdString(error.message));
        return false;
    }
    const QFileInfo file(path);
    // The suffix goes into the stem so that pump.dxf and pump.dwg don't overwrite each other's
    // pictures: they give pump_dxf and pump_dwg.
    const QString stem = file.completeBaseName() + QLatin1Char('_') + file.suffix().toLower();
    const QString dxf = dxfOf(path, stem, drawing->readFromDwg());
    // Only a DWG is written; for a DXF the path is the user's own file, which must stay untouched.
    if (drawing->readFromDwg() && !drawing->writeFile(dxf.toStdString(), &error)) {
        m_errors.append(dxf + QStringLiteral(": ") + QString::fromStdString(error.message));
        return false;
    }

    DrawingDevice device(*drawing);
    device.setDrawingFolder(file.absolutePath().toStdString());
    device.setDeviceRect(QRect(QPoint(0, 0), kPictureSize));
    for (ObjectId layout : drawing->layouts()) {
        const std::string layoutName = drawing->layoutName(layout);
        const QString base = stem + QLatin1Char('-') + fileNameOf(layoutName);
        if (!device.setLayout(layout))
            continue;
        for (const auto& [palette, suffix] :
             {std::pair{ColorPalette::dark(), "dark"}, std::pair{ColorPalette::light(), "light"}}) {
            device.setPaintStyle(PaintStyle(palette, ColorPolicy::AsIs, 0.0));
            // The view is fitted after the layout and style are set, and again for each palette,
            // so both pictures have the same framing.
            device.zoomExtents();
            QImage picture(kPictureSize, QImage::Format_RGB32);
            device.draw(picture);
            m_gallery.write(picture, base + QLatin1Char('-') + QLatin1String(suffix));
        }
        if (!m_withEzdxf)
            continue;
        const QString out = m_gallery.pathOf(base + QStringLiteral("-ezdxf"));
        QString reason;
        const bool drawn = EzdxfPicture::draw(dxf, QString::fromStdString(layoutName), out, &reason);
        // The outcome is recorded either way. A failed ezdxf picture adds an error, but the
        // remaining layouts are still drawn and shoot still returns true.
        m_gallery.record(out, drawn);
        if (!drawn)
            m_errors.append(out + QStringLiteral(": ") + reason);
    }
    return true;
}
