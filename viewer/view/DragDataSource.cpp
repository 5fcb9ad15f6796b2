/*
 * Packs a temporary drawing into drag data twice, as a file URL and as a fixed-layout binary
 * record, and deletes that file on destruction. The constructor builds both forms at once;
 * record() is static and touches no file.
 */
#include "viewer/view/DragDataSource.h"

#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <cstring>

namespace {

// A path takes at most 255 characters and a terminator, 512 bytes, so the first ends before 520
// and the second before 1040.
constexpr int kDrawingPathOffset = 0;
constexpr int kSourcePathOffset = 520;
constexpr int kVersionOffset = 1040;
constexpr int kFirstFlagOffset = 1048;
constexpr int kInsertionOffset = 1056;
constexpr int kSecondFlagOffset = 1084;

// Writes no terminator: the zero-filled record supplies it. The caller must have checked that the
// text fits.
void putText(QByteArray& record, int offset, const QString& text)
{
    for (int index = 0; index < text.size(); ++index)
        qToLittleEndian<quint16>(text.at(index).unicode(), record.data() + offset + 2 * index);
}

} // namespace

DragDataSource::DragDataSource(const QString& drawing, const QString& sourcePath,
                               const kelto::drawkit::Point3& insertion)
    : m_drawing(drawing)
{
    setUrls({QUrl::fromLocalFile(drawing)});
    setData(QString::fromLatin1(kFormat), record(drawing, sourcePath, insertion));
}

DragDataSource::~DragDataSource()
{
    QFile::remove(m_drawing);
}

QByteArray DragDataSource::record(const QString& drawing, const QString& sourcePath,
                                  const kelto::drawkit::Point3& insertion)
{
    QByteArray record(kRecordSize, '\0');
    if (fitsRecord(drawing))
        putText(record, kDrawingPathOffset, drawing);
    if (fitsRecord(sourcePath))
        putText(record, kSourcePathOffset, sourcePath);
    putText(record, kVersionOffset, QStringLiteral("R15"));
    qToLittleEndian<qint32>(1, record.data() + kFirstFlagOffset);
    const double point[] = {insertion.x, insertion.y, insertion.z};
    for (int index = 0; index < 3; ++index) {
        quint64 bits = 0;
        // The bits go into an integer so that the byte order can be set.
        std::memcpy(&bits, &point[index], sizeof bits);
        qToLittleEndian<quint64>(bits, record.data() + kInsertionOffset + 8 * index);
    }
    qToLittleEndian<qint32>(1, record.data() + kSecondFlagOffset);
    return record;
}
