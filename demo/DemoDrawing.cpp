/*
 * Makes the input files of a demo run from one set of constants and one parts list, so that the
 * drawing, its print and the node document name the same codes, revisions and amounts. make() has
 * a Python script draw the DWG, paints the PDF itself, then writes the JSON document that points
 * to the drawing. The first step that fails ends the work and leaves its reason in the caller's
 * error string. The run's checks take their expected values from the same constants.
 */
#include "demo/DemoDrawing.h"

#include "testing/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace {

// One minute. When it runs out, makeDrawing() fails and the QProcess destructor kills the script.
constexpr int kScriptLimitMs = 60000;

// The script is run from the source tree, not from the installed copy.
QString scriptPath()
{
    return QString::fromStdString(kelto::testing::sourceDir())
        + QStringLiteral("/demo/make_demo_drawing.py");
}

} // namespace

// The stem of the drawing's, the print's and the exchange copy's file names; the check of the
// saved document builds its three expected names from it.
const QString DemoDrawing::kFileBase = QStringLiteral("KP-100");
const QString DemoDrawing::kName = QStringLiteral("Gear pump");
const QString DemoDrawing::kRevision = QStringLiteral("A");
const QString DemoDrawing::kDocumentCode = QStringLiteral("KP-100-DWG");
const QString DemoDrawing::kDocumentClass = QStringLiteral("Assembly drawings");
const QString DemoDrawing::kNodeDocument = QStringLiteral("drawing.json");

// Built at the first call and then shared by reference. The order here is the order of the
// script's rows and of the document's children. Amounts stay text because both are written with
// text; only quantities() turns them into numbers.
const QVector<DemoDrawing::Part>& DemoDrawing::parts()
{
    static const QVector<Part> list = {
        {QStringLiteral("P-1002"), QStringLiteral("A"), QStringLiteral("Bearing housing"), QStringLiteral("1")},
        {QStringLiteral("P-1003"), QStringLiteral("B"), QStringLiteral("Cover plate"), QStringLiteral("2")},
        {QStringLiteral("P-1001"), QStringLiteral("A"), QStringLiteral("Drive shaft"), QStringLiteral("1")},
    };
    return list;
}

// Keyed and sorted by code: P-1001 is 1, P-1002 is 1, P-1003 is 2. A code listed twice would keep
// only its last amount, and a text that is no number would count as 0.
QMap<QString, double> DemoDrawing::quantities()
{
    QMap<QString, double> lines;
    for (const Part& part : parts())
        lines.insert(part.code, part.quantity.toDouble());
    return lines;
}

QString DemoDrawing::drawingPath(const QString& folder)
{
    return folder + QLatin1Char('/') + kFileBase + QStringLiteral(".dwg");
}

bool DemoDrawing::make(const QString& folder, QString& error)
{
    return makeDrawing(folder, error) && makePrint(folder, error) && writeNodeDocument(folder, error);
}

bool DemoDrawing::makeDrawing(const QString& folder, QString& error)
{
    QJsonArray rows;
    for (const Part& part : parts())
        rows.append(QJsonObject{{"PARTNO", part.code}, {"NAME", part.name}, {"REV", part.revision}, {"QTY", part.quantity}});
    const QJsonObject values{{"title", QJsonObject{{"NAME", kName}, {"REV", kRevision}, {"DOCNO", kDocumentCode}, {"DOCCLASS", kDocumentClass}}},
                             {"parts", rows}};
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {scriptPath(), folder, kFileBase});
    // The script gets the values on its standard input. Closing the channel marks the end of that
    // input; a script reading to the end would otherwise wait until the time limit.
    python.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    // waitForFinished() is also false when python3 could not be started. The exit code means
    // something only after a normal exit, so the exit status is tested before it.
    if (!python.waitForFinished(kScriptLimitMs) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        error = QStringLiteral("ezdxf did not make the drawing: ") + QString::fromLocal8Bit(python.readAllStandardError());
        return false;
    }
    return true;
}

// The drawing's print, as a plotter would have made it: one A3 page with the
// title block's values.
bool DemoDrawing::makePrint(const QString& folder, QString& error)
{
    const QString path = folder + QLatin1Char('/') + kFileBase + QStringLiteral(".pdf");
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A3));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setTitle(kName);
    // Begun with begin() rather than through the constructor, so that a file that cannot be opened
    // shows up as a result that can be reported.
    QPainter painter;
    if (!painter.begin(&pdf)) {
        error = path + QStringLiteral(" cannot be written");
        return false;
    }
    const QRect page = painter.viewport();
    painter.drawRect(page.adjusted(20, 20, -20, -20));
    painter.drawText(page, Qt::AlignCenter, QStringLiteral("%1 %2 rev. %3").arg(kDocumentCode, kName, kRevision));
    painter.end();
    return true;
}

// Builds a tree of two levels: one root of node type "1" for the assembly, with one child of type
// "2" for each part, whose own child list is empty. The children's property keys start with
// "QOX-BOM:", the root's with "QOX-TITLE:".
bool DemoDrawing::writeNodeDocument(const QString& folder, QString& error)
{
    QJsonArray children;
    for (const Part& part : parts()) {
        children.append(QJsonObject{{"CAD_name", part.name},
                                    {"CAD_config", QString()},
                                    {"CAD_NodeType", QStringLiteral("2")},
                                    {"Property", QJsonObject{{"QOX-BOM:PARTNO", part.code},
                                                             {"QOX-BOM:REV", part.revision},
                                                             {"QOX-BOM:NAME", part.name},
                                                             {"QOX-BOM:QTY", part.quantity}}},
                                    {"Child", QJsonArray()}});
    }
    // The path ends with a slash and the full path names the file: for the folder "/run" they are
    // "/run/" and "/run/KP-100.dwg".
    const QJsonObject root{{"CAD_name", kName},
                           {"CAD_config", QString()},
                           {"CAD_path", folder + QLatin1Char('/')},
                           {"CAD_fullpath", drawingPath(folder)},
                           {"CAD_NodeType", QStringLiteral("1")},
                           {"Property", QJsonObject{{"QOX-TITLE:DWGNO", QString()},
                                                    {"QOX-TITLE:NAME", kName},
                                                    {"QOX-TITLE:REV", kRevision},
                                                    {"QOX-TITLE:DOCNO", kDocumentCode},
                                                    {"QOX-TITLE:DOCCLASS", kDocumentClass}}},
                           {"Child", children}};
    QFile file(folder + QLatin1Char('/') + kNodeDocument);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(QJsonObject{{"Root", root}}).toJson()) < 0) {
        error = file.fileName() + QStringLiteral(" cannot be written");
        return false;
    }
    return true;
}
