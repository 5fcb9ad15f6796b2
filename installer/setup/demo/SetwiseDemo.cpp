/*
 * Drives the setup wizard through a full cycle on a prepared workstation: install, run the
 * installed client, uninstall, with pictures of the wizard and a transcript of the checks. `run`
 * builds the workstation and gallery and chains the stages, so a failed one ends the cycle.
 * Install and uninstall each open a dialog of their own, whose first page must fit what the
 * machine holds at that moment. A message box that appears on the way fails the run.
 */
#include "installer/setup/demo/SetwiseDemo.h"

#include "Gallery.h"
#include "installer/setup/tests/drive/InstalledClient.h"
#include "installer/setup/tests/drive/SetwiseWorkstation.h"
#include "installer/setup/tests/drive/WizardDriver.h"
#include "installer/setup/wizard/QtDlgSetwise.h"
#include "shared/modal/UnattendedAnswerer.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr std::chrono::seconds kOperationLimit{60};
constexpr std::chrono::seconds kClientLimit{20};
// These must follow the wizard's wording: `runOperation` gets them as the expected outcome.
const QString kInstalled = QStringLiteral("The components you selected have been installed");
const QString kUninstalled = QStringLiteral("The components you selected have been uninstalled");

} // namespace

SetwiseDemo::SetwiseDemo(const QString& packageRoot, const QString& workFolder, const QString& pictureFolder,
                         Transcript transcript)
    : m_packageRoot(packageRoot), m_workFolder(workFolder), m_pictureFolder(pictureFolder),
      m_transcript(std::move(transcript))
{
}

bool SetwiseDemo::report(bool ok, const QString& step, const QString& detail)
{
    // All three texts go in with one `arg` call, so a "%1" inside a path or message is not
    // replaced. A false "box" step with "Disk full" gives "[FAILED] box: Disk full".
    m_transcript(QStringLiteral("[%1] %2: %3").arg(ok ? QStringLiteral("ok") : QStringLiteral("FAILED"), step, detail));
    return ok;
}

bool SetwiseDemo::picture(Gallery& gallery, QtDlgSetwise& dialog, const QString& name)
{
    // A failed picture is noted in the transcript but does not fail the demo: the callers ignore
    // the result.
    return gallery.shoot(dialog, name) || report(false, QStringLiteral("picture"), gallery.pathOf(name));
}

bool SetwiseDemo::run()
{
    // Nobody answers a box here: what one says ends up in the transcript.
    bool boxShown = false;
    // Kept alive for the whole run. `boxShown` is declared first because the callback holds a
    // reference to it.
    const auto answerer = UnattendedAnswerer::forPlatform([this, &boxShown](const QString& text) {
        boxShown = true;
        report(false, QStringLiteral("box"), text);
    });
    SetwiseWorkstation workstation(m_workFolder + QStringLiteral("/machine"), m_packageRoot);
    m_transcript(QStringLiteral("package %1; a workstation with AutoCAD 2018 and a registry in %2")
                     .arg(m_packageRoot, m_workFolder + QStringLiteral("/machine")));
    Gallery gallery(m_pictureFolder);
    // Each stage needs the one before: the client runs from the installed files, and the uninstall
    // expects an installed machine. A failed client run therefore skips the uninstall.
    const bool ok = install(workstation, gallery) && runInstalledClient() && uninstall(workstation, gallery);
    m_transcript(QStringLiteral("%1 pictures of the wizard in %2").arg(gallery.written().size()).arg(m_pictureFolder));
    // A box counts as a failure even when all steps passed.
    return ok && !boxShown;
}

bool SetwiseDemo::install(SetwiseWorkstation& workstation, Gallery& gallery)
{
    QtDlgSetwise dialog;
    WizardDriver wizard(dialog);
    if (!report(wizard.open() && dialog.currentPage() == QtDlgSetwise::LicensePage, QStringLiteral("start"),
                QStringLiteral("a first installation opens on the licence page")))
        return false;
    picture(gallery, dialog, QStringLiteral("setwise_1_license"));
    if (!report(wizard.acceptLicense(), QStringLiteral("licence"), QStringLiteral("accepted; the component page")))
        return false;
    const bool chosen
        = wizard.setInstallFolder(workstation.installRoot()) && wizard.choose(QStringLiteral("Acad2018"));
    if (!report(chosen, QStringLiteral("components"),
                QStringLiteral("Acad2018 chosen, the platform along; into %1").arg(workstation.installRoot())))
        return false;
    picture(gallery, dialog, QStringLiteral("setwise_2_components"));
    const bool installed = wizard.runOperation(kInstalled, kOperationLimit);
    // Taken before the check, so a failed installation is pictured too.
    picture(gallery, dialog, QStringLiteral("setwise_3_installed"));
    // The wizard's message alone is not enough: the client must also be on disk.
    return report(installed && QFileInfo::exists(InstalledClient::program()), QStringLiteral("install"),
                  wizard.status() + QStringLiteral("; the client at ") + InstalledClient::program());
}

bool SetwiseDemo::runInstalledClient()
{
    const InstalledClient::Run run = InstalledClient::registerAndClose(m_workFolder + QStringLiteral("/client"), kClientLimit);
    const bool registered = run.logText.contains(QStringLiteral("plug-in registered: AutoCAD"));
    // An exit code of 0 does not prove the registration, and the log line does not prove a normal
    // end, so all four must hold.
    const bool ok = run.ended && run.exitCode == 0 && run.peerDone && registered;
    // The output goes in last, so percent signs in it meet no further `arg`. A failure may read
    // "ended 1 with 3, registered 0: ...", with the flags as 1 or 0.
    return report(ok, QStringLiteral("client"),
                  ok ? QStringLiteral("the installed Vellumhub took pipepeer's registration as AutoCAD and ended on "
                                      "command 6 with 0; its log is in the installed Log folder")
                     : QStringLiteral("ended %1 with %2, registered %3: %4")
                           .arg(run.ended)
                           .arg(run.exitCode)
                           .arg(registered)
                           .arg(run.output.trimmed()));
}

bool SetwiseDemo::uninstall(SetwiseWorkstation& workstation, Gallery& gallery)
{
    QtDlgSetwise dialog;
    WizardDriver wizard(dialog);
    if (!report(wizard.open() && dialog.currentPage() == QtDlgSetwise::ModifyPage, QStringLiteral("start"),
                QStringLiteral("an installed machine opens on the modify page")))
        return false;
    picture(gallery, dialog, QStringLiteral("setwise_4_modify"));
    if (!report(wizard.continueFromModifyPage("radioBtn_UnInstall") && wizard.choose(QStringLiteral("Kelto")),
                QStringLiteral("components"), QStringLiteral("UnInstall, everything chosen")))
        return false;
    picture(gallery, dialog, QStringLiteral("setwise_5_uninstall_components"));
    const bool removed = wizard.runOperation(kUninstalled, kOperationLimit);
    picture(gallery, dialog, QStringLiteral("setwise_6_uninstalled"));
    // The result is not used here, so the search for leftovers also runs after a failed removal;
    // the last check includes `removed` again.
    report(removed, QStringLiteral("uninstall"), wizard.status());
    const QString left = workstation.leftBehind();
    return report(removed && left.isEmpty(), QStringLiteral("left behind"),
                  left.isEmpty() ? QStringLiteral("nothing: the installation folder is gone, the registry and "
                                                  "AutoCAD's folder are as before")
                                 : left);
}
