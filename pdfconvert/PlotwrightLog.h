#pragma once
#include <QString>

// The converter's log: the program's own path followed by "_log.txt",
// replaced whole at each write, UTF-16LE after a byte-order mark. A log that
// cannot be written is skipped.
QString logFilePath(const QString& programPath);
bool writeLogFile(const QString& programPath, const QString& text);
