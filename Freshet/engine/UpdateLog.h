#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class FileManifest;

// "LogUpdate.txt": what each update run brought, appended in the Chinese
// (GBK) code page with CR LF line ends. A log that cannot be written is
// left out; the run does not depend on it.
namespace UpdateLog {

// A run's record: a rule of 39 hyphens, the time, then for each item key its
// path and its time as the remote manifest has them.
QString runRecord(const QDateTime& when, const QStringList& itemKeys, const FileManifest& remote);
bool append(const QString& logPath, const QString& text);

} // namespace UpdateLog
