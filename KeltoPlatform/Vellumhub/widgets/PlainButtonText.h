#pragma once
#include <QString>

// A button shows "&" as a shortcut mark; doubling it shows texts from the
// server as they are written.
inline QString plainButtonText(const QString& text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}
