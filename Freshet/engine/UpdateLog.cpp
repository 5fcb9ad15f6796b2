/*
 * Builds a run's record as text with plain line feeds, which append turns into GBK bytes with CR
 * LF and adds at the end of the log.
 */
#include "Freshet/engine/UpdateLog.h"

#include "Freshet/engine/UpdateSteps.h"
#include "Freshet/manifest/FileManifest.h"

#include <QFile>
#include <QTextCodec>

namespace UpdateLog {

QString runRecord(const QDateTime& when, const QStringList& itemKeys, const FileManifest& remote)
{
    QString text = QString(39, QLatin1Char('-')) + QLatin1Char('\n');
    text += QStringLiteral("***UpdteTime--") + when.toString(QStringLiteral("yyyy-MM-dd/HH:mm")) + QStringLiteral("***\n");
    // A missing path or time leaves out only its own line; an item with neither adds nothing.
    for (const QString& key : itemKeys) {
        if (const auto path = remote.itemPath(key))
            text += key + QLatin1Char(':') + *path + QLatin1Char('\n');
        if (const auto time = remote.itemTime(key))
            text += key + QStringLiteral("_Time:") + *time + QLatin1Char('\n');
    }
    return text;
}

bool append(const QString& logPath, const QString& text)
{
    UpdateSteps::step();
    QFile log(logPath);
    if (!log.open(QIODevice::Append))
        return false;
    QString lines = text;
    // Expects bare line feeds: a CR LF already in the text would get a second CR.
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Characters GBK lacks become "?", as the code page conversion does.
    const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(lines);
    // A partial write counts as failure.
    return log.write(bytes) == bytes.size();
}

} // namespace UpdateLog
