#include "shell/harness/demo/DemoScenario.h"

#include "foundation/SessionStore.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shell/Vellumhub.h"
#include "shell/harness/ClientHarness.h"
#include "shell/harness/HarnessAnswerer.h"
#include "shell/harness/HarnessLogin.h"
#include "widgets/ViewEbomTreeWidget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>

#include <algorithm>

namespace {

const QString kUser = QStringLiteral("designer01");
const QString kPassword = QStringLiteral("Kelto#Draft2024");
const QString kTenant = QStringLiteral("Kelto Engineering");
const QString kMessageBox = QStringLiteral("DlgMessageBox");

// The save wizard opens on its EBOM step with the drawing's tree; the demo
// looks at it and closes it (the submission joins the demo with its next version).
void lookAtSaveWizard(QDialog& wizard, HarnessAnswerer& user)
{
    auto* tree = wizard.findChild<ViewEbomTreeWidget*>();
    user.whenReady(
        wizard, [tree] { return tree && tree->topLevelItemCount() > 0 && !HarnessAnswerer::loadingShown(); },
        [&wizard, &user] {
            user.takePicture(wizard, QStringLiteral("save"));
            user.click(wizard, QStringLiteral("pushButton_close"));
        });
}

// The drawing that the plug-in reads: an assembly drawing with its title
// block and parts list; a print of it lies beside it.
QByteArray drawing(const QString& folder)
{
    return QStringLiteral(R"({"Root":{"CAD_name":"Gear pump","CAD_fullpath":"%1/KP-100.dwg","CAD_path":"%1/",
        "Property":{"QOX-TITLE:DWGNO":"KP-100","QOX-TITLE:NAME":"Gear pump","QOX-TITLE:REV":"A","QOX-TITLE:WEIGHT":"12.5"},
        "Child":[{"CAD_name":"Housing","Property":{"QOX-BOM:PARTNO":"KP-101","QOX-BOM:NAME":"Housing","QOX-BOM:QTY":"1"}},
                 {"CAD_name":"Gear shaft","Property":{"QOX-BOM:PARTNO":"KP-102","QOX-BOM:NAME":"Gear shaft","QOX-BOM:QTY":"2"}},
                 {"CAD_name":"Cover bolt","Property":{"QOX-BOM:PARTNO":"GB-5783","QOX-BOM:NAME":"Cover bolt","QOX-BOM:QTY":"6"}}]},
        "Mulit":[]})")
        .arg(folder)
        .toUtf8();
}

QString script(const QString& aboutText)
{
    return QStringLiteral("answer 104 @drawing.json\n"
                          "register AutoCAD\n"
                          "send 2\nserve\n"
                          "send 9 %1\nserve\n"
                          "send 3\nserve\n"
                          "send 5\nserve\n"
                          "close\n")
        .arg(aboutText);
}

QString codeOf(const BOMInfo& record)
{
    CBasePropertyUnit code;
    record.getProperty(PropKind_Mat, QStringLiteral("code"), code);
    return code.getValue();
}

} // namespace

DemoScenario::DemoScenario(const QString& pictureFolder, std::function<void(const QString&)> transcript)
    : m_pictureFolder(pictureFolder), m_transcript(std::move(transcript))
{
}

void DemoScenario::report(bool ok, const QString& step, const QString& detail)
{
    m_ok = m_ok && ok;
    m_transcript(QStringLiteral("[%1] %2: %3").arg(ok ? QStringLiteral("ok") : QStringLiteral("FAILED"), step, detail));
}

bool DemoScenario::run()
{
    ClientHarness harness;
    if (!harness.startServer()) {
        report(false, QStringLiteral("server"), QStringLiteral("plmsim did not start"));
        return false;
    }
    m_transcript(QStringLiteral("plmsim serves %1 with its demo data").arg(harness.serverUrl()));
    harness.writeFile(QStringLiteral("drawing.json"), drawing(harness.workFolder()));
    harness.writeFile(QStringLiteral("KP-100.dwg"), "the assembly drawing");
    harness.writeFile(QStringLiteral("KP-100.pdf"), "its print");
    harness.dialogs().setAvailable(false);

    HarnessAnswerer answerer(m_pictureFolder);
    expectDialogs(answerer, harness.serverUrl());
    const QString about = QStringLiteral(R"({"SOFT_Name":"Draftlink","SOFT_Version":"2018.1","SOFT_Company":"Kelto Platform"})");
    if (!harness.startClient(script(about).toStdString())) {
        report(false, QStringLiteral("plug-in"), QStringLiteral("pipepeer did not connect: ") + harness.peerOutput());
        return false;
    }
    QObject::connect(&harness.hub(), &Vellumhub::signal_PlantCommand, [this, &harness](int code, const QString&) {
        if (code < PipeCmd_Login || code > PipeCmd_About)
            return;
        const SessionStore* session = SessionStore::instance();
        m_ends.append({code, harness.hub().isLoggedIn(), session->getUserName(), session->getTenant().tenantName});
    });
    m_transcript(QStringLiteral("pipepeer plays AutoCAD (process %1): register, login, about, save, logout")
                     .arg(harness.peerPid()));

    const bool peerDone = harness.waitForPeer();
    report(peerDone, QStringLiteral("plug-in"),
           peerDone ? QStringLiteral("every command ended with the finish frame")
                    : QStringLiteral("the script did not finish: ") + harness.peerOutput().trimmed());
    for (const QString& failure : answerer.failures())
        report(false, QStringLiteral("dialogs"), failure);
    if (m_ends.size() != 4) {
        report(false, QStringLiteral("commands"), QStringLiteral("%1 of 4 commands ended").arg(m_ends.size()));
        return false;
    }
    checkLogin(m_ends.at(0));
    checkAbout(answerer);
    checkSave(harness);
    checkLogout(m_ends.at(3), answerer);
    const int pictures = QDir(m_pictureFolder).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    m_transcript(QStringLiteral("%1 pictures of the dialogs in %2").arg(pictures).arg(m_pictureFolder));
    return m_ok;
}

void DemoScenario::expectDialogs(HarnessAnswerer& answerer, const QString& serverUrl) const
{
    HarnessLogin{serverUrl, kUser, kPassword, kTenant, true}.expectIn(answerer);
    answerer.expect(QStringLiteral("DlgAbout"), HarnessAnswerer::press(QStringLiteral("pushButton_cancel"), QStringLiteral("about")));
    answerer.expect(QStringLiteral("DlgSaveToCloud"), lookAtSaveWizard);
    answerer.expect(QStringLiteral("DlgConfimTips"),
                    HarnessAnswerer::press(QStringLiteral("pushButton_ok"), QStringLiteral("logout-confirm")));
    answerer.expect(kMessageBox, HarnessAnswerer::acknowledge(QStringLiteral("logout-done")));
}

bool DemoScenario::checkLogin(const CommandEnd& end)
{
    const bool ok = end.code == PipeCmd_Login && end.loggedIn && end.user == kUser && end.tenant == kTenant;
    report(ok, QStringLiteral("login"), QStringLiteral("%1 logged in, tenant \"%2\"").arg(end.user, end.tenant));
    return ok;
}

bool DemoScenario::checkAbout(const HarnessAnswerer& answerer)
{
    const auto about = std::find_if(answerer.records().begin(), answerer.records().end(),
                                    [](const HarnessAnswerer::Record& record) { return record.dialogClass == "DlgAbout"; });
    const bool ok = about != answerer.records().end() && about->texts.join(' ').contains(QStringLiteral("Draftlink"));
    report(ok, QStringLiteral("about"), ok ? about->texts.mid(0, 3).join(QStringLiteral(", ")) : QStringLiteral("no about box"));
    return ok;
}

bool DemoScenario::checkSave(const ClientHarness& harness)
{
    if (harness.dialogs().runs().size() != 1) {
        report(false, QStringLiteral("save"), QStringLiteral("the drawing was not read"));
        return false;
    }
    const BOMInfoNode& tree = harness.dialogs().runs().at(0).cadData;
    QStringList lines;
    for (const BOMInfoNode* line : tree.children()) {
        CBasePropertyUnit amount;
        line->record.getProperty(PropKind_Ebom, QStringLiteral("amount"), amount);
        lines.append(QStringLiteral("%1 x%2").arg(codeOf(line->record), amount.getValue()));
    }
    BOMInfo record = tree.record;
    QStringList files;
    for (const DocFileMap& file : static_cast<CDocPropertyEnum*>(record.enumOf(PropKind_Doc))->getFiles())
        files.append(file.value(QStringLiteral("fileFullName")));
    const bool ok = codeOf(tree.record) == QStringLiteral("KP-100") && tree.childCount() == 3
        && files == QStringList({QStringLiteral("KP-100.dwg"), QStringLiteral("KP-100.pdf")});
    report(ok, QStringLiteral("save"),
           QStringLiteral("drawing %1 read into the CAD data store: %2; files %3; the save wizard showed its EBOM step")
               .arg(codeOf(tree.record), lines.join(QStringLiteral(", ")), files.join(QStringLiteral(", "))));
    return ok;
}

bool DemoScenario::checkLogout(const CommandEnd& end, const HarnessAnswerer& answerer)
{
    const bool confirmed = !answerer.records().isEmpty()
        && answerer.records().last().texts.join(' ').contains(QCoreApplication::translate("Vellumhub", "Logout Success!"));
    const bool ok = end.code == PipeCmd_Logout && !end.loggedIn && confirmed
        && SessionStore::instance()->getAccessToken().isEmpty();
    report(ok, QStringLiteral("logout"), ok ? QStringLiteral("the server accepted the logout; the session is closed")
                                            : QStringLiteral("the user is still logged in"));
    return ok;
}
