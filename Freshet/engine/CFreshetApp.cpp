#include "Freshet/engine/CFreshetApp.h"

#include "Freshet/dialogs/CFreshetDlg.h"
#include "Freshet/engine/SelfReplacement.h"
#include "Freshet/engine/UpdateCommandLine.h"
#include "Freshet/engine/UpdateEngine.h"
#include "Freshet/engine/UpdaterFiles.h"
#include "Freshet/orcad/DeploLoftquill.h"
#include "platform/win/FileLock.h"
#include "platform/win/Process.h"
#include "shared/modal/ModalAnswerer.h"
#include "shared/modal/ModalBox.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

int CFreshetApp::runProgram(int argc, char** argv)
{
    const QString commandLine = UpdateCommandLine::joinArguments(argc, argv);
    UpdateCommandLine::blankPasswordInArguments(argc, argv);
    CFreshetApp updater;
    updater.InitInstance(commandLine);
    return updater.ExitInstance();
}

void CFreshetApp::InitInstance(const QString& commandLine)
{
    m_exitCode = kNothingDone;
    const UpdaterFiles files;
    const QString programPath = QString::fromStdString(kelto::win::currentExecutablePath());
    const bool pluginMode = UpdateCommandLine::ParseCommandLine(commandLine, m_request);
    const QString replaced = UpdateCommandLine::ExtractTag(commandLine, QStringLiteral("<Replace_File>"),
                                                           QStringLiteral("</Replace_File>"));
    if (!pluginMode && !replaced.isEmpty()) {
        SelfReplacement(programPath).ReplaceInstalled(replaced);
        return;
    }
    // In an installation several users share, the work folder another user
    // made may be closed to this one: the run would fail at its first write.
    if (pluginMode && !workFolderWritable(files))
        return;
    // Held until the program ends: settling, a run and the administrator's
    // window each have the work folder and the tree to themselves.
    const kelto::win::FileLock oneRun(UpdaterFiles::runLockIn(files.downloads()).toStdString(),
                                      std::chrono::milliseconds(0), UpdaterFiles::kRunLockMode);
    if (!oneRun.isLocked()) {
        std::fprintf(stderr, "Updater: another update of this installation is running, or its lock cannot be taken (%s); "
                             "nothing is done\n",
                     oneRun.error().c_str());
        return;
    }
    UpdateEngine engine(files, m_request, programPath);
    if (!engine.settleEarlierRun()) {
        const QString text = QStringLiteral("an earlier update left a journal that cannot be settled, over a tree that "
                                            "may be part old and part new: ")
                             + engine.journalPath();
        std::fprintf(stderr, "Updater: %s; nothing is done\n", text.toLocal8Bit().constData());
        // A caller that reads "nothing to update" would leave that tree as it is.
        if (pluginMode) {
            ModalBox::show(nullptr, files.LoadResText(QStringLiteral("IDS_STRIING_PROMPT")), text, QMessageBox::Ok);
            m_exitCode = kUpdateFailed;
        }
        return;
    }
    if (pluginMode)
        runPluginMode(engine, files);
    else
        showAdministratorDialog(files);
}

bool CFreshetApp::workFolderWritable(const UpdaterFiles& files)
{
    const QString folder = files.downloads();
    if (QDir().mkpath(folder) && QFileInfo(folder).isWritable())
        return true;
    const QString text = QStringLiteral("the updater's work folder cannot be written by this user: ") + folder;
    std::fprintf(stderr, "Updater: %s; nothing is done\n", text.toLocal8Bit().constData());
    ModalBox::show(nullptr, files.LoadResText(QStringLiteral("IDS_STRIING_PROMPT")), text, QMessageBox::Ok);
    m_exitCode = kUpdateFailed;
    return false;
}

void CFreshetApp::showAdministratorDialog(const UpdaterFiles& files)
{
    CFreshetDlg dialog(files, QString::fromStdString(kelto::win::currentExecutablePath()));
    ModalAnswerer::exec(dialog);
}

void CFreshetApp::runPluginMode(UpdateEngine& engine, const UpdaterFiles& files)
{
    if (!engine.PrepareUpdate() || !engine.DecideUpdates())
        return;
    if (m_request.commandFlag == QLatin1String("1001")) {
        m_exitCode = kUpdatesAvailable;
        return;
    }
    if (m_request.commandFlag != QLatin1String("1002"))
        return;
    bool updated = engine.RunUpdate();
    if (updated && m_request.cadName.compare(QLatin1String("OrCAD"), Qt::CaseInsensitive) == 0) {
        const auto deployment = DeploLoftquill(m_request.cadVersion);
        updated = deployment && engine.DeployScripts(*deployment);
    }
    // The run stands only once its backups are dropped; until then a kill
    // would roll it back at the next start.
    if (updated && engine.FinishUpdate()) {
        // Started before the box, which may stand open until the run is
        // killed: the copy waits for this run's lock to go either way.
        if (!engine.newUpdaterCopy().isEmpty())
            engine.LaunchSelfReplacement(QString::fromStdString(kelto::win::currentExecutablePath()));
        tellOutcome(files, "IDS_STRIING_UPDATE_FINISH");
        m_exitCode = kUpdated;
        return;
    }
    engine.RollbackUpdate();
    tellOutcome(files, "IDS_STRIING_UPDATE_FAILED");
    m_exitCode = kUpdateFailed;
}

void CFreshetApp::tellOutcome(const UpdaterFiles& files, const char* textKey) const
{
    ModalBox::show(nullptr, files.LoadResText(QStringLiteral("IDS_STRIING_PROMPT")),
                   m_request.cadName + files.LoadResText(QLatin1String(textKey)), QMessageBox::Ok);
}
