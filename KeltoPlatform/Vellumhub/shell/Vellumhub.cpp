/*
 * Runs the hidden main window that lives in the system tray and serves a CAD plug-in. m_reader
 * receives the plug-in's commands and hands them to slot_CadCommand(), which checks the
 * preconditions, runs the matching dialog and signals the end of the command back. A registration
 * by onConnectInfo() must come first for commands that need CAD data, since it creates
 * m_controller; the controller's own requests travel through slot_WorkCommad(). The program ends
 * when the user quits, when the plug-in reports a close or when the watched CAD process is gone,
 * all through slot_ActionExitApp().
 */
#include "shell/Vellumhub.h"

#include "foundation/CadDataStore.h"
#include "foundation/CfunLanguageManager.h"
#include "foundation/SessionStore.h"
#include "platform/win/Process.h"
#include "shell/CMyACADControler.h"
#include "shell/CMySWControler.h"
#include "shell/CloudDialogFactory.h"
#include "widgets/DlgExitConfirm.h"
#include "widgets/DlgMessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <glog/logging.h>

#include <cstdlib>
#include <limits>

namespace {

const QString kTrayIconPath = QStringLiteral(":/Vellumhub/Resources/TitleIcon.png");
const QString kAutoCadType = QStringLiteral("AutoCAD");
const QString kSolidWorksType = QStringLiteral("solidworks");
constexpr int kMaxProcessIdDigits = 10;
// A CAD type that is not served is logged in part: it comes from the plug-in.
constexpr int kMaxLoggedCadTypeLength = 40;

// A CAD process id: 1 to 10 decimal digits naming a possible process.
bool parseProcessId(const QString& text, pid_t& pid)
{
    // The length limit also keeps the conversion below from overflowing: the largest 10-digit
    // number, 9999999999, fits easily into 64 bits.
    if (text.isEmpty() || text.size() > kMaxProcessIdDigits)
        return false;
    for (const QChar c : text) {
        // Compared with '0' and '9' directly, so signs, blanks and the digits of other scripts are
        // refused; "+12" does not pass.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const qlonglong value = text.toLongLong();
    // Ten digits can still exceed pid_t. With a signed 32-bit type, 2147483647 passes and
    // 2147483648 does not. The caller's pid is written only on success.
    if (value <= 0 || value > std::numeric_limits<pid_t>::max())
        return false;
    pid = static_cast<pid_t>(value);
    return true;
}

} // namespace

// A null factory is replaced by the default one, so m_dialogs can be used without a check. Ending
// the process is a replaceable function, see setProcessEnd().
Vellumhub::Vellumhub(std::unique_ptr<CloudDialogFactory> dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_https(this),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<CloudDialogFactory>()),
      m_processEnd([](int exitCode) { std::exit(exitCode); })
{
    CfunLanguageManager::instance()->init();
    buildForm();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        SessionStore::instance()->setScreenSize(available.width(), available.height());
    }
    // The order matters: createTrayMenu() attaches its menu to this icon, and retranslate() sets
    // the texts of the actions that createTrayMenu() creates. The icon has no parent, so it must
    // be deleted by hand.
    m_trayIcon = new QSystemTrayIcon(QIcon(kTrayIconPath));
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &Vellumhub::on_activatedSysTrayIcon);
    createTrayMenu();
    retranslate();
    m_trayIcon->show();
    hide();
}

Vellumhub::~Vellumhub()
{
    // The reader is stopped before anything it works with goes away, and the log is shut down only
    // after the last message.
    stopReaderAndPipes();
    LOG(INFO) << "Stop Running";
    SessionStore::shutdownLog();
    delete m_trayIcon;
}

void Vellumhub::buildForm()
{
    setObjectName(QStringLiteral("VellumhubClass"));
    resize(600, 400);
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    addToolBar(Qt::TopToolBarArea, toolBar);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
}

void Vellumhub::createTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_showAction = new QAction(this);
    m_quitAction = new QAction(this);
    connect(m_showAction, &QAction::triggered, this, &Vellumhub::slot_ActionMain);
    connect(m_quitAction, &QAction::triggered, this, &Vellumhub::slot_ActionExitApp);
    m_trayMenu->addAction(m_showAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_quitAction);
    m_trayIcon->setContextMenu(m_trayMenu);
}

void Vellumhub::retranslate()
{
    setWindowTitle(QCoreApplication::translate("VellumhubClass", "Vellumhub"));
    // The icon is null once slot_ActionExitApp() has run, while a language change can still arrive
    // if the process end returns.
    if (m_trayIcon)
        m_trayIcon->setToolTip(tr("Vellumhub"));
    m_showAction->setText(tr("Show Main Win"));
    m_quitAction->setText(tr("Quit"));
}

// Opens the pipe, connects the signals and only then starts the reader, so that no command is
// emitted before a slot listens. Without a pipe the program ends; the false matters only if the
// process end has been replaced by a function that returns.
bool Vellumhub::connectPlugin()
{
    if (!m_reader.createPlantPipe()) {
        slot_ActionExitApp();
        return false;
    }
    // Queued, so that commands run in the window's thread, where dialogs are allowed, and not in
    // the reader's.
    connect(&m_reader, &CCadDataProcesser::signal_CadCommond, this, &Vellumhub::slot_CadCommand,
            Qt::QueuedConnection);
    // slot_WorkCommad() reads the reply right after emitting this signal, so the slot has to
    // finish before the emit returns. A queued connection would hand back an older reply.
    connect(this, &Vellumhub::signal_PlantCommand, &m_reader, &CCadDataProcesser::slot_PlantCommond);
    connect(this, &Vellumhub::signal_ConnectInfoPipe, &m_reader, &CCadDataProcesser::slot_ConnectInfoPipe);
    m_reader.start();
    // Has to follow start(), because QThread ignores a priority set while the thread is not
    // running.
    m_reader.setPriority(QThread::LowestPriority);
    return true;
}

// Replaces std::exit. If the given function returns, the code after slot_ActionExitApp() carries
// on, so callers must leave nothing behind that relies on the process being gone.
void Vellumhub::setProcessEnd(ProcessEnd end)
{
    m_processEnd = std::move(end);
}

std::chrono::milliseconds Vellumhub::cadWatchInterval()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue(kCadWatchIntervalVariable, &ok);
    // The environment variable counts only as a positive whole number of milliseconds: "500" gives
    // 500 ms, while "0", "-5" and "abc" fall back to the default.
    return ok && configured > 0 ? std::chrono::milliseconds(configured) : kCadWatchInterval;
}

void Vellumhub::on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason)
{
}

void Vellumhub::slot_ActionMain()
{
}

void Vellumhub::slot_Cancel(bool cancelled)
{
    m_exitCancelled = cancelled;
}

void Vellumhub::slot_CadCommand(int code, const QString& text)
{
    // What a command writes back comes from its own dialogs, never from an earlier command's.
    if (CCadDataProcesser::isAnsweredCommand(code))
        CadDataStore::instance()->clearWriteBacks();
    // A case that breaks ends with the closing signal to the plug-in, even if a check failed and
    // nothing was done. One that returns sends none: the CAD close, the registration and unknown
    // codes.
    switch (code) {
    case PipeCmd_Login:
        showLogin();
        break;
    case PipeCmd_SaveToCloud:
        // The order of the checks counts. readCadData() uses m_controller without testing it, and
        // nobody is asked to log in for a command that cannot run anyway.
        if (requireController() && ensureLoggedIn() && readCadData(code))
            saveToCloud();
        break;
    case PipeCmd_OpenFromCloud:
        if (ensureLoggedIn())
            openFromCloud();
        break;
    case PipeCmd_Logout:
        if (m_loggedIn)
            confirmAndLogout();
        else
            showInformation(tr("No User login ,Can Not Logout!"));
        break;
    case PipeCmd_CadClose:
        ProcessCADClose();
        return;
    case PipeCmd_EditMatAndDoc:
        if (requireController() && ensureLoggedIn() && readCadData(code))
            editSingleMatAndDoc();
        break;
    case PipeCmd_ConnectInfo:
        onConnectInfo(text);
        return;
    case PipeCmd_About:
        if (ensureLoggedIn())
            showAbout(text);
        break;
    default:
        return;
    }
    emit signal_PlantCommand(code);
}

bool Vellumhub::requireController()
{
    if (m_controller)
        return true;
    LOG(WARNING) << "a command that needs the CAD program came before the plug-in registered";
    showInformation(tr("No CAD program is connected, so this command cannot run."));
    return false;
}

bool Vellumhub::ensureLoggedIn()
{
    // Shows the login only when nobody is logged in; its result then decides whether the command
    // goes on.
    return m_loggedIn || showLogin();
}

bool Vellumhub::readCadData(int cmd)
{
    QString failure;
    if (m_controller->handleCommand(cmd, failure))
        return true;
    LOG(WARNING) << "command " << cmd << " stopped: the CAD data could not be read";
    // A lost link has had its own message.
    if (m_reader.requestFailure() == CCadDataProcesser::RequestFailure::None)
        showInformation(failure);
    return false;
}

void Vellumhub::onConnectInfo(const QString& text)
{
    // The first valid registration holds for the life of the window. A refused one leaves
    // m_controller null, so a later one can still succeed.
    if (m_controller) {
        LOG(WARNING) << "a second registration is ignored";
        return;
    }
    const QStringList parts = text.split(QLatin1Char(';'));
    // The text looks like "solidworks;1234". split() gives at least one part, so at(0) is valid
    // even for an empty text, and value(1) gives an empty id when the second part is absent, which
    // parseProcessId() refuses.
    const QString cadType = parts.at(0);
    if (cadType != kSolidWorksType && cadType != kAutoCadType) {
        LOG(WARNING) << "registration refused: no CAD program of the type \""
                     << cadType.left(kMaxLoggedCadTypeLength).toStdString() << "\" is served";
        return;
    }
    const QString processId = parts.value(1);
    pid_t pid = 0;
    if (!parseProcessId(processId, pid)) {
        LOG(ERROR) << "registration refused: the CAD process id is not a decimal process number ("
                   << processId.size() << " characters)";
        return;
    }
    // Set only once both parts have passed. TenantConfigLoader later sends the session's CAD type
    // as "toolName".
    SessionStore::instance()->setCadType(cadType);
    if (cadType == kSolidWorksType)
        m_controller = new CMySWControler(this);
    else
        m_controller = new CMyACADControler(this);
    connect(m_controller, &InterFace_CMyPluginControler::SendCommand, this, &Vellumhub::slot_WorkCommad);
    LOG(INFO) << "plug-in registered: " << cadType.toStdString() << ", CAD process " << pid;
    m_cadProcessId = processId;
    emit signal_ConnectInfoPipe(processId);
    m_cadWatch = new QTimer(this);
    connect(m_cadWatch, &QTimer::timeout, this, &Vellumhub::slot_CheckCADPidAvailable);
    // The timer notices a CAD program that ends without sending its close command.
    m_cadWatch->start(cadWatchInterval());
}

void Vellumhub::slot_CheckCADPidAvailable()
{
    pid_t pid = 0;
    if (!parseProcessId(m_cadProcessId, pid)) {
        m_cadWatch->stop();
        return;
    }
    if (kelto::win::isProcessAlive(pid))
        return;
    // Stopped first, so that no further tick starts a second exit if the process end returns.
    m_cadWatch->stop();
    LOG(INFO) << "slot_CheckCADPidAvailable";
    slot_ActionExitApp();
}

// Carries one request of the controller to the plug-in and returns the answer. A lost link is
// reported here, before the text is returned, which is why readCadData() can stay silent about it.
QString Vellumhub::slot_WorkCommad(PipeCmdEnum cmd, const QString& text)
{
    emit signal_PlantCommand(cmd, text);
    reportLostLink();
    return m_reader.replyText();
}

void Vellumhub::reportLostLink()
{
    const CCadDataProcesser::RequestFailure failure = m_reader.requestFailure();
    // A deliberate stop is no lost link and gives no message. One broken link can fail several
    // requests, so the flag lets only the first of them speak.
    if (m_lostLinkReported || failure == CCadDataProcesser::RequestFailure::None
        || failure == CCadDataProcesser::RequestFailure::Stopped)
        return;
    // The command ends after this; the reader then finds the link shut and
    // reports it as the CAD program's end.
    m_lostLinkReported = true;
    if (failure == CCadDataProcesser::RequestFailure::NoAnswerInTime)
        showInformation(tr("The CAD program did not answer in time. The link to it is closed."));
    else
        showInformation(tr("The link to the CAD program broke before it answered."));
}

void Vellumhub::setPluginAnswerLimit(std::chrono::milliseconds limit)
{
    m_reader.setAnswerWaitLimit(limit);
}

void Vellumhub::slot_WriteBack(int code)
{
    if (!m_controller) {
        LOG(ERROR) << "write-back " << code << " without a registered CAD program";
        return;
    }
    QString failure;
    m_controller->handleCommand(code, failure);
}

void Vellumhub::ProcessCADClose()
{
    LOG(INFO) << "ProcessCADClose";
    slot_ActionExitApp();
}

// Does the clean-up itself, because std::exit does not unwind the stack and the destructor cannot
// be relied on. The icon goes first so that none is left in the tray, and the log is closed after
// the last message. Clearing the pointer makes a second call and the later destructor harmless to
// the icon.
void Vellumhub::slot_ActionExitApp()
{
    if (m_trayIcon) {
        m_trayIcon->hide();
        delete m_trayIcon;
        m_trayIcon = nullptr;
    }
    m_reader.stopReader();
    LOG(INFO) << "Stop Running";
    SessionStore::shutdownLog();
    m_processEnd(0);
}

void Vellumhub::stopReaderAndPipes()
{
    // The reader stops before its pipes are closed, so that it is not reading from a closed one.
    // Both closeEvent() and the destructor come through here, so one run of the program may do
    // this twice.
    m_reader.stopReader();
    m_reader.closePipes();
}

bool Vellumhub::saveToCloud()
{
    // A false from the factory is taken to mean that the dialog does not exist, not that the user
    // cancelled or the save failed.
    if (m_dialogs->runSaveToCloud(*this))
        return true;
    reportNotAvailable();
    return false;
}

bool Vellumhub::openFromCloud()
{
    // Either permission is enough; the command is refused only when both are absent.
    if (!SessionStore::instance()->hasServicePermission(QStringLiteral("plm_psdm_dpmgt"))
        && !SessionStore::instance()->hasServicePermission(QStringLiteral("imp_gds_doc"))) {
        showInformation(tr("No Material and Document Permission,Please check!"));
        return false;
    }
    if (m_dialogs->runOpenFromCloud(*this))
        return true;
    reportNotAvailable();
    return false;
}

void Vellumhub::reportNotAvailable()
{
    LOG(WARNING) << "the dialog of this command is not part of this build";
    showInformation(tr("This function is not available yet."));
}

void Vellumhub::showInformation(const QString& text)
{
    DlgMessageBox::information(QString(), text);
}

void Vellumhub::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QMainWindow::changeEvent(event);
}

// Has three outcomes. A confirmed exit stops the reader and closes the window; a cancelled one
// leaves the window as it is; otherwise the window is hidden and the program stays in the tray.
void Vellumhub::closeEvent(QCloseEvent* event)
{
    DlgExitConfirm confirm(this);
    // Connected before exec(), because the dialog reports a cancel through this signal while it
    // runs and m_exitCancelled is read right afterwards.
    connect(&confirm, &DlgExitConfirm::sig_Cancel, this, &Vellumhub::slot_Cancel);
    if (confirm.exec() == 1) {
        stopReaderAndPipes();
        event->accept();
        return;
    }
    event->ignore();
    if (!m_exitCancelled) {
        hide();
        if (m_trayIcon)
            m_trayIcon->show();
    }
}
