/*
 * Runs the poppler tools as child processes and reads their results: pdfinfo's text through
 * patterns, pdftoppm's page through a temporary PNG file.
 */
#include "testing/PdfPages.h"

#include "testing/TempDir.h"

#include <QProcess>
#include <QRegularExpression>

namespace kelto::testing {

namespace {

constexpr int kToolLimitMs = 60000;

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // Also false when the program cannot be started, so a missing tool counts as a failed run.
    if (!tool.waitForFinished(kToolLimitMs)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(tool.readAll());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

PdfInfo pdfInfo(const QString& path)
{
    PdfInfo info;
    info.read = run(QStringLiteral("pdfinfo"), {path}, &info.text);
    // "Page size: 595 x 842 pts" gives a width of 595 and a height of 842; without a match both
    // stay 0.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info.text);
    if (size.hasMatch()) {
        info.widthPoints = size.captured(1).toDouble();
        info.heightPoints = size.captured(2).toDouble();
    }
    info.pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.text).captured(1).toInt();
    info.version = QRegularExpression(QStringLiteral("PDF version:\\s+(\\S+)")).match(info.text).captured(1);
    return info;
}

QImage pdfPage(const QString& path, double dotsPerInch)
{
    // Must outlive the loading of the image below, as its destructor deletes the PNG.
    TempDir folder;
    const QString prefix = QString::fromStdString(folder.file("page"));
    // With -singlefile the tool adds only ".png" to the prefix, no page number.
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-png"), QStringLiteral("-singlefile"),
              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path, prefix}))
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

double pointsToMillimetres(double points)
{
    // An inch is 72 points or 25.4 mm, so 595 points are about 209.9 mm.
    return points * 25.4 / 72.0;
}

} // namespace kelto::testing
