/*
 * Supplies what is particular to the SolidWorks run: the models, the script that drives swhost,
 * and the checks on the outcome. The script works on the files placed in the run's "models"
 * folder, and the checks then compare that folder, the "downloads" folder, the server's data and
 * the host's events. checkSave() and checkOpen() therefore make sense only after the host has
 * played its script.
 */
#include "demo/DemoSwRun.h"

#include "demo/DemoSwAssembly.h"

bool DemoSwRun::placeFiles(QString& error)
{
    return DemoSwAssembly::place(runFile("models"), error);
}

// The variant's document code, the same one checkOpen() looks up on the server.
QString DemoSwRun::documentCode() const
{
    return DemoSwAssembly::kDownloadedCode;
}

QString DemoSwRun::cadName() const
{
    return QStringLiteral("solidworks");
}

QString DemoSwRun::model(const QString& file) const
{
    return runFile("models") + QLatin1Char('/') + file;
}

// swhost loads the add-ins registered by regsvr32; Solidbridge starts the
// client from the platform's "InstallDir" as it connects.
bool DemoSwRun::startHost()
{
    const QString assembly = model(DemoSwAssembly::kAssembly);
    // Order matters here: login comes before the calls that save, and the variant is saved alone
    // and closed before the assembly opens, because RefPartMaterial later inserts that variant
    // from the server. %1 is the assembly and %2 the variant, so the script uses %2 first.
    const QString script = QStringLiteral("load\n"
                                          "open %2\n"
                                          "call LogonSys\n"
                                          "call MaterialEdit\n"
                                          "close\n"
                                          "open %1\n"
                                          "call UploadPartInfo\n"
                                          "call RefPartMaterial\n"
                                          "call PLMAbout\n"
                                          "call ExitSys\n"
                                          "unload\n"
                                          "quit\n")
                               .arg(assembly, model(DemoSwAssembly::kDownloadedFile));
    return startHostProgram(QStringLiteral("swhost"), builtProgram("platform/sldworks/swhost/swhost"), script,
                            QStringLiteral("SolidWorks: loads the registered add-ins; login; the single model edit of "
                                           "%1; opens %2, saves it to the server, inserts %3 from the server; about, "
                                           "logout, unload, quit")
                                .arg(DemoSwAssembly::kDownloadedFile, assembly, DemoSwAssembly::kDownloadedCode));
}

void DemoSwRun::checkResults()
{
    checkSave();
    checkOpen();
}

// The EBOM keeps one line for the shaft used twice and none for the
// suppressed spacer; the write-backs leave the server's code in the unit's
// model.
void DemoSwRun::checkSave()
{
    const QJsonObject material = m_checks.savedMaterial(m_server, DemoSwAssembly::kName);
    // The unit's material is new, so its code is known only from the server's record; the
    // write-back check below needs it.
    m_materialCode = material.value("code").toString();
    // P-1001 is expected with quantity 2, one line for both uses, and P-1002 with quantity 1.
    m_checks.checkEbomLinks(m_server, material, {{QStringLiteral("P-1001"), 2}, {QStringLiteral("P-1002"), 1}});
    m_checks.checkDocument(m_server, QStringLiteral("KP-400-ASM"), {DemoSwAssembly::kAssembly});
    m_checks.checkModelWrittenBack(model(DemoSwAssembly::kAssembly), m_materialCode);
}

void DemoSwRun::checkOpen()
{
    // The download is compared with the variant in "models", the file the script saved, and the
    // same downloaded path is then looked for in the host's events.
    const QString downloaded = runFile("downloads") + QLatin1Char('/') + DemoSwAssembly::kDownloadedFile;
    m_checks.checkDocument(m_server, DemoSwAssembly::kDownloadedCode, {DemoSwAssembly::kDownloadedFile});
    m_checks.checkDownload(downloaded, model(DemoSwAssembly::kDownloadedFile));
    m_checks.checkInsertedInHost(hostEvents(), downloaded);
}
