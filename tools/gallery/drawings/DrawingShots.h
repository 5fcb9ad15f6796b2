#pragma once
#include <QString>
#include <QStringList>

class Gallery;

// Pictures of one drawing: each layout drawn by the kit in the dark and the
// light palette and, unless left out, by ezdxf from the same DXF file (for a
// DWG drawing, the DXF the kit writes from it, kept beside the pictures).
class DrawingShots {
public:
    DrawingShots(Gallery& gallery, bool withEzdxf);

    // False when the drawing does not read; the reason goes to the errors.
    bool shoot(const QString& path);
    const QStringList& errors() const { return m_errors; }

private:
    QString dxfOf(const QString& path, const QString& stem, bool fromDwg);

    Gallery& m_gallery;
    bool m_withEzdxf;
    QStringList m_errors;
};
