/*
 * Derives the log's path from the program's and writes the text there as UTF-16 bytes built by
 * hand.
 */
#include "pdfconvert/PlotwrightLog.h"

#include "platform/win/AtomicFile.h"

#include <string>

QString logFilePath(const QString& programPath)
{
    QString path = programPath;
    path.replace(QStringLiteral(".exe"), QStringLiteral("_log.txt"), Qt::CaseInsensitive);
    return path.endsWith(QStringLiteral("_log.txt")) ? path : path + QStringLiteral("_log.txt");
}

bool writeLogFile(const QString& programPath, const QString& text)
{
    std::string bytes = "\xFF\xFE";
    for (const QChar unit : text) {
        // The low byte goes first, as the mark FF FE announces: "A" becomes 41 00.
        bytes += char(unit.unicode() & 0xFF);
        bytes += char(unit.unicode() >> 8);
    }
    return kelto::win::writeFileAtomically(logFilePath(programPath).toStdString(), bytes);
}
