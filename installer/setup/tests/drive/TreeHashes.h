#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// Every file below a folder with the hash of its bytes, and every folder
// below it, to tell "as before".
QMap<QString, QByteArray> hashTree(const QString& folder);
