/*
 * Lays the demo drawing into a folder and reads a drawing back as JSON, leaving both the check of
 * the fixtures and the reading to a Python script. Failures come back as false or an empty object,
 * with the reason in error.
 */
#include "demo/DemoAcadDrawing.h"

#include "testing/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace {

constexpr int kAcadScriptLimitMs = 120000;

QString fixtureFolder()
{
    return QString::fromStdString(kelto::testing::sourceDir()) + QStringLiteral("/demo/fixtures");
}

} // namespace

const QString DemoAcadDrawing::kFileBase = QStringLiteral("KP-300");
const QString DemoAcadDrawing::kName = QStringLiteral("Gear pump assembly");
const QString DemoAcadDrawing::kDocumentCode = QStringLiteral("KP-300-DWG");

QString DemoAcadDrawing::path(const QString& folder)
{
    return folder + QLatin1Char('/') + kFileBase + QStringLiteral(".dwg");
}

bool DemoAcadDrawing::place(const QString& folder, QString& error)
{
    QByteArray output;
    // The check runs before the copy, so a stale fixture leaves no drawing behind in the folder.
    if (!runScript({QStringLiteral("--check")}, output, error))
        return false;
    // The DXF is copied unchanged under a .dwg name. QFile::copy does not overwrite, so a drawing
    // already in the folder makes this fail.
    if (!QFile::copy(fixtureFolder() + QStringLiteral("/gear_pump.dxf"), path(folder))) {
        error = QStringLiteral("the drawing could not be copied to ") + path(folder);
        return false;
    }
    return true;
}

QJsonObject DemoAcadDrawing::read(const QString& drawing, QString& error)
{
    QByteArray output;
    if (!runScript({QStringLiteral("--read"), drawing}, output, error))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(output);
    if (!document.isObject())
        error = QStringLiteral("ezdxf's reading of %1 is no JSON object").arg(drawing);
    return document.object();
}

bool DemoAcadDrawing::runScript(const QStringList& arguments, QByteArray& output, QString& error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{fixtureFolder() + QStringLiteral("/make_demo_fixtures.py")} + arguments);
    // waitForFinished also returns false when Python could not be started.
    if (!python.waitForFinished(kAcadScriptLimitMs) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        // One arg() call fills all three places at once, so a "%1" within the script's output is
        // not replaced in turn.
        error = QStringLiteral("make_demo_fixtures.py %1: %2%3")
                    .arg(arguments.join(' '), QString::fromUtf8(python.readAllStandardOutput()),
                         QString::fromLocal8Bit(python.readAllStandardError()));
        return false;
    }
    output = python.readAllStandardOutput();
    return true;
}
