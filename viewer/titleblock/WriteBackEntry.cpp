/*
 * Splits a line at the first "=" after any leading ones, so "==a=b=c" gives tag "a" and value
 * "b=c"; only the value is unescaped.
 */
#include "viewer/titleblock/WriteBackEntry.h"

WriteBackEntry WriteBackEntry::fromLine(const QString& line)
{
    const QChar equals = QLatin1Char('=');
    int start = 0;
    while (start < line.size() && line.at(start) == equals)
        ++start;
    const int split = line.indexOf(equals, start);
    if (split < 0)
        return {line.mid(start), QString()};
    QString value = line.mid(split + 1);
    value.replace(QStringLiteral("\\u003d"), QStringLiteral("="));
    return {line.mid(start, split - start), value};
}
