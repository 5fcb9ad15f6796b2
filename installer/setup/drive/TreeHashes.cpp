/*
 * Maps the files below a folder, hidden ones included, to SHA-256 digests keyed by path, so that
 * two maps can be compared.
 */
#include "installer/setup/drive/TreeHashes.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> hashTree(const QString& folder)
{
    QMap<QString, QByteArray> hashes;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // An unopenable file keeps its entry, under a marker that no 32-byte digest equals.
        hashes.insert(path, file.open(QIODevice::ReadOnly)
                                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                : QByteArray("unreadable"));
    }
    return hashes;
}
