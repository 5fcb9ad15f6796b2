#pragma once
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shell/CCadDataProcesser.h"
#include "widgets/DlgLoading_Gen.h"

#include <QMainWindow>
#include <QString>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BOMInfo;
class CloudDialogFactory;
class InterFace_CMyPluginControler;
class QAction;
class QMenu;
class QTimer;

// The client's hub, never shown: it lives in the notification area, waits for
// the CAD plug-in on the plant pipe and turns each plug-in command into its
// work (login, save to and open from the server, logout, editing of one
// material with its document, the about box, the end of the program). The
// plug-in's registration (command 8) makes the controller of its CAD program
// and starts the watch of the CAD process. Every command that the plug-in
// waits on ends with the end frame, whatever way its work ended.
//
// All of it runs on the GUI thread; commands arrive queued from the reader.
class Vellumhub : public QMainWindow {
    Q_OBJECT
public:
    // How often the CAD process is looked for. The environment variable
    // KELTO_CAD_WATCH_INTERVAL_MS (milliseconds) replaces it, for tests.
    static constexpr std::chrono::milliseconds kCadWatchInterval{10000};
    static constexpr char kCadWatchIntervalVariable[] = "KELTO_CAD_WATCH_INTERVAL_MS";
    static constexpr int kExistenceRequestTimeoutMs = 120000;
    // How the exit sequence ends the process: the program's default is exit().
    using ProcessEnd = std::function<void(int exitCode)>;

    explicit Vellumhub(std::unique_ptr<CloudDialogFactory> dialogs, QWidget* parent = nullptr);
    ~Vellumhub() override;

    // Creates the plant pipe, waits until the plug-in has opened it and
    // starts the reader. When no plug-in comes, runs the exit sequence and
    // returns false.
    bool connectPlugin();
    void setProcessEnd(ProcessEnd end);
    // How long a request waits for the plug-in's answer (the reader's default
    // unless a test shortens it).
    void setPluginAnswerLimit(std::chrono::milliseconds limit);

    bool isLoggedIn() const { return m_loggedIn; }
    // The controller of the registered CAD program; none before command 8.
    InterFace_CMyPluginControler* controller() const { return m_controller; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    // The watch interval in force: the default or the environment's.
    static std::chrono::milliseconds cadWatchInterval();

signals:
    void signal_PlantCommand(int code, const QString& data = QString());
    void signal_ConnectInfoPipe(const QString& pid);

public slots:
    void on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason);
    void slot_CheckCADPidAvailable();
    void slot_Cancel(bool cancelled);
    void slot_ActionMain();
    void slot_ActionExitApp();
    void slot_LoginSucess();
    void slot_ExitLoginWindow();
    void slot_LogOutRes(int code, const QString& body);
    void slot_CadCommand(int code, const QString& text);
    QString slot_WorkCommad(PipeCmdEnum cmd, const QString& text);
    void slot_WriteBack(int code);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void createTrayMenu();
    void retranslate();
    // Registers the plug-in once, for a CAD type that has a controller.
    void onConnectInfo(const QString& text);
    // Tells the user, once, that a request lost the link to the plug-in.
    void reportLostLink();
    // Commands that work on the CAD data need a registered controller.
    bool requireController();
    // Logs in first when nobody is; whether a user is logged in afterwards.
    bool ensureLoggedIn();
    // Reads the CAD data of command 3 or 7 through the controller; false,
    // after telling the user why, when no usable data came.
    bool readCadData(int cmd);
    bool showLogin();
    bool confirmAndLogout();
    void loadFileRelationSetting();
    bool saveToCloud();
    bool openFromCloud();
    bool showAbout(const QString& text);
    bool editSingleMatAndDoc();
    // Whether the server knows the record's material (document) by its code
    // and revision (not when either is empty); nothing, after its message,
    // when the check failed.
    std::optional<bool> matExistsInCloud(const BOMInfo& record);
    std::optional<bool> docExistsInCloud(const BOMInfo& record);
    // The analyzer of a detail reply and its result slot.
    struct DetailAnalyzer {
        bool (CFuncHttpsDataProcesser::*analyze)(const QString& reply);
        int CFuncHttpsDataProcesser::*code;
        QString CFuncHttpsDataProcesser::*message;
        CJsonParse::TextMap CFuncHttpsDataProcesser::*detail;
    };
    // Asks for the detail of the record's kind by its code and revision; true
    // when the server answers with a detail that is not empty.
    std::optional<bool> existsInCloud(const BOMInfo& record, int kind, const QString& pathPattern,
                                      const DetailAnalyzer& analyzer);
    // Tells the user that this build lacks the dialog a command needs.
    void reportNotAvailable();
    // Ends the program on the plug-in's word or a lost link.
    void ProcessCADClose();
    void stopReaderAndPipes();
    void showInformation(const QString& text);

    QAction* m_showAction = nullptr;
    QAction* m_quitAction = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    bool m_exitCancelled = false;
    bool m_loggedIn = false;
    bool m_lostLinkReported = false;
    CCadDataProcesser m_reader;
    CFuncQHttps m_https;
    CFuncHttpsDataProcesser m_processer;
    DlgLoading_Gen m_loading;
    QString m_cadProcessId;
    InterFace_CMyPluginControler* m_controller = nullptr;
    QTimer* m_cadWatch = nullptr;
    std::unique_ptr<CloudDialogFactory> m_dialogs;
    ProcessEnd m_processEnd;
};
