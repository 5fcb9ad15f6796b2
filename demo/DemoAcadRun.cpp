/*
 * Supplies the AutoCAD part of a demo run: it places the drawing, has acadhost play a command
 * script on it, and then checks what the save left on the server and on disk. The path from
 * drawing() links these stages, so placeFiles() must have run before startHost(), and the host
 * must be done before checkResults().
 */
#include "demo/DemoAcadRun.h"

#include "demo/DemoAcadDrawing.h"
#include "demo/DemoDrawing.h"

#include <QFileInfo>

bool DemoAcadRun::placeFiles(QString& error)
{
    return DemoAcadDrawing::place(runFile("drawing"), error);
}

QString DemoAcadRun::documentCode() const
{
    return DemoAcadDrawing::kDocumentCode;
}

QString DemoAcadRun::cadName() const
{
    return QStringLiteral("AutoCAD");
}

QString DemoAcadRun::drawing() const
{
    return DemoAcadDrawing::path(runFile("drawing"));
}

// acadhost loads what the registry names for AutoCAD 2018's start-up, and
// Draftlink starts the client from the platform's "InstallDir".
bool DemoAcadRun::startHost()
{
    // The order matters: the upload and the download need the login before them, and the download
    // follows the upload so that it fetches the document just saved. Logging out, unloading and
    // quitting come last.
    const QString script = QStringLiteral("visible on\n"
                                          "open %1\n"
                                          "command _qoxlogincloud\n"
                                          "command _qoxuploadtocloud\n"
                                          "command _qoxdownloadfromcloud\n"
                                          "docs\n"
                                          "command _qoxabout\n"
                                          "command _qoxexitcloud\n"
                                          "unload\n"
                                          "quit\n")
                               .arg(drawing());
    return startHostProgram(QStringLiteral("acadhost"), builtProgram("platform/acad/acadhost/acadhost"), script,
                            QStringLiteral("AutoCAD 2018: opens %1, window visible; login, save to the server, open "
                                           "from the server, about, logout, unload, quit")
                                .arg(drawing()));
}

void DemoAcadRun::checkResults()
{
    // Must come first: it stores the material code that checkDrawingOnDisk() then looks for in the
    // drawing.
    checkSave();
    checkDrawingOnDisk();
    checkOpen();
}

void DemoAcadRun::checkSave()
{
    const QJsonObject material = m_checks.savedMaterial(m_server, DemoAcadDrawing::kName);
    m_materialCode = material.value("code").toString();
    m_checks.checkEbomLinks(m_server, material, DemoDrawing::quantities());
    m_checks.checkDocument(m_server, DemoAcadDrawing::kDocumentCode, {DemoAcadDrawing::kFileBase + QStringLiteral(".dwg")});
}

void DemoAcadRun::checkDrawingOnDisk()
{
    QString error;
    const QJsonObject read = DemoAcadDrawing::read(drawing(), error);
    // An unreadable drawing is reported once with its reason, and the backup check is left out as
    // well.
    if (read.isEmpty()) {
        report(false, QStringLiteral("write-back"), error);
        return;
    }
    m_checks.checkWrittenBack(m_server, read, m_materialCode);
    // The backup lies beside the drawing under the same base name: KP-300.dwg gives KP-300.bak.
    const QString backup = QFileInfo(drawing()).path() + QLatin1Char('/') + DemoAcadDrawing::kFileBase + QStringLiteral(".bak");
    report(QFileInfo::exists(backup), QStringLiteral("write-back"),
           QFileInfo::exists(backup) ? QStringLiteral("the drawing was saved with its backup %1 beside it").arg(backup)
                                     : QStringLiteral("no backup %1 beside the drawing").arg(backup));
}

void DemoAcadRun::checkOpen()
{
    // The download keeps the drawing's file name but lies in a folder of its own, so the two can
    // be compared.
    const QString downloaded = runFile("downloads") + QLatin1Char('/') + DemoAcadDrawing::kFileBase + QStringLiteral(".dwg");
    // The document's file went up after the write-backs had saved the drawing.
    m_checks.checkDownload(downloaded, drawing());
    m_checks.checkOpenInHost(hostEvents(), downloaded);
}
