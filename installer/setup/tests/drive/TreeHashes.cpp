/*
 * Describes a folder tree as a map from path to a short text, so that two states can be compared
 * with a plain map comparison. The given folder itself gets no entry, and a missing folder gives
 * an empty map.
 */
#include "installer/setup/tests/drive/TreeHashes.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> hashTree(const QString& folder)
{
    QMap<QString, QByteArray> hashes;
    QDirIterator entries(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // The mode text is Qt's flag value in octal, not the Unix mode: rw-r--r-- is 0x6044 in Qt
        // and is written as 60104.
        const QFileInfo info = entries.fileInfo();
        // The owner's, group's and others' bits, not what this process may do.
        const QByteArray mode = QByteArray::number(
            static_cast<int>(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)), 8);
        // Links are tested first because isDir() follows them, and a link to a folder would
        // otherwise be recorded as a folder.
        if (info.isSymLink()) {
            hashes.insert(path, "link to " + info.symLinkTarget().toUtf8());
            continue;
        }
        if (info.isDir()) {
            hashes.insert(path, "folder " + mode);
            continue;
        }
        QFile file(path);
        hashes.insert(path, (file.open(QIODevice::ReadOnly)
                                 ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
                                 : QByteArray("unreadable"))
                                + " " + mode);
    }
    return hashes;
}
