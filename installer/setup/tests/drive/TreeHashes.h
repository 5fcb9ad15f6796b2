#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// Every file below a folder with the hash of its bytes and its mode, every
// folder with its mode and every link with its target, to tell "as before".
QMap<QString, QByteArray> hashTree(const QString& folder);
