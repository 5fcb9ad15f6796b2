#include "installer/setup/tests/drive/TreeHashes.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> hashTree(const QString& folder)
{
    QMap<QString, QByteArray> hashes;
    QDirIterator entries(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (entries.fileInfo().isDir()) {
            hashes.insert(path, QByteArray("folder"));
            continue;
        }
        QFile file(path);
        hashes.insert(path, file.open(QIODevice::ReadOnly)
                                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                : QByteArray("unreadable"));
    }
    return hashes;
}
