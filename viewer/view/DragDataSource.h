#pragma once
#include "platform/drawkit/geometry/Point3.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

// What a drag of selected objects out of the view carries: the file URL of
// a temporary drawing that holds them, and the same drawing described by a
// 1120-byte record under the drawing programs' format "AutoCAD.r17". The
// source owns the temporary drawing and removes it when it goes (a drag's
// mime data goes with the drag).
class DragDataSource : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kFormat = "AutoCAD.r17";
    static constexpr int kRecordSize = 1120;
    // Characters a path may have in the record, its terminator included.
    static constexpr int kPathLimit = 256;

    // Takes over `drawing` (a file already written). The record leaves out a
    // source path too long for it.
    DragDataSource(const QString& drawing, const QString& sourcePath, const kelto::drawkit::Point3& insertion);
    ~DragDataSource() override;

    const QString& drawing() const { return m_drawing; }

    // The record: the drawing's path (offset 0) and the source's (520), each
    // UTF-16 with a terminator; "R15" at 1040; 1 at 1048; the insertion point
    // as three doubles at 1056; 1 at 1084; the rest zero. Little-endian.
    static QByteArray record(const QString& drawing, const QString& sourcePath,
                             const kelto::drawkit::Point3& insertion);
    static bool fitsRecord(const QString& path) { return path.size() < kPathLimit; }

private:
    QString m_drawing;
};
