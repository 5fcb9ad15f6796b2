/*
 * Appends lines to the file and remembers failure.
 */
#include "demo/DemoTranscript.h"

DemoTranscript::DemoTranscript(const QString& path) : m_file(path.toStdString(), std::ios::app)
{
}

void DemoTranscript::line(const QString& text)
{
    m_file << text.toStdString() << std::endl;
}

void DemoTranscript::report(bool ok, const QString& step, const QString& detail)
{
    // One failed step keeps this true for good.
    m_failed = m_failed || !ok;
    line(reportLine(ok, step, detail));
}

QString DemoTranscript::reportLine(bool ok, const QString& step, const QString& detail)
{
    // The texts go in together, so a "%1" inside DETAIL stays as written.
    return QStringLiteral("[%1] %2: %3").arg(ok ? QStringLiteral("ok") : QStringLiteral("FAILED"), step, detail);
}
