/*
 * Runs the updater's window: one group generates the local manifest, the other synchronises with
 * an FTP server. Both transfer buttons go through transfer, which takes the steps in a fixed
 * order: read the port, check and apply the server settings, prepare, decide, ask, run. The
 * handlers supply the steps that differ as callbacks. Server settings reach the engine and the
 * upload through the shared FtpTransfer instance, not as arguments.
 */
#include "Freshet/dialogs/CFreshetDlg.h"

#include "Freshet/dialogs/CAboutDlg.h"
#include "Freshet/dialogs/DialogLook.h"
#include "Freshet/engine/UpdateCommandLine.h"
#include "Freshet/engine/UpdateEngine.h"
#include "Freshet/manifest/ManifestGenerator.h"
#include "Freshet/transfer/FtpTransfer.h"
#include "shared/modal/ModalAnswerer.h"
#include "shared/modal/ModalBox.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using DialogLook::fromDialogUnits;

namespace {

constexpr int kHighestPort = 65535;

} // namespace

// m_upload is built from the members, not the parameters, which have been moved from by then.
// Members initialise in the order of their declaration, so m_files and m_programPath must be
// declared before it.
CFreshetDlg::CFreshetDlg(UpdaterFiles files, QString programPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_files(std::move(files)), m_programPath(std::move(programPath)), m_upload(m_files, m_programPath)
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("PLM集成更新"));
    setWindowIcon(DialogLook::updaterIcon());
    setFont(DialogLook::songTi(9));
    setFixedSize(fromDialogUnits(242, 172));
    buildGenerateGroup();
    buildServerGroup();
    // The system menu's about entry, where this system has no such menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    auto* about = new QAction(QStringLiteral("关于 Freshet(&A)..."), this);
    about->setObjectName(QStringLiteral("16"));
    connect(about, &QAction::triggered, this, &CFreshetDlg::showAbout);
    addActions({separator, about});
}

void CFreshetDlg::buildGenerateGroup()
{
    auto* group = new QGroupBox(QStringLiteral("生成本地更新设置文件"), this);
    group->setGeometry(fromDialogUnits(7, 7, 226, 48));
    auto* folder = new QLineEdit(QFileInfo(m_programPath).path(), this);
    folder->setObjectName(QStringLiteral("1008"));
    folder->setReadOnly(true);
    // Shows the start of a path too long for the field.
    folder->setCursorPosition(0);
    folder->setGeometry(fromDialogUnits(15, 28, 158, 14));
    connect(addButton("1006", QStringLiteral("生成"), {187, 21, 32, 27}), &QPushButton::clicked, this,
            &CFreshetDlg::OnBtnGenerate);
}

void CFreshetDlg::buildServerGroup()
{
    auto* group = new QGroupBox(QStringLiteral("同步FTP服务器安装包"), this);
    group->setGeometry(fromDialogUnits(7, 61, 226, 99));
    m_address = addField("1000", QStringLiteral("IP地址:"), 77);
    m_port = addField("1001", QStringLiteral("端  口:"), 96);
    // The field starts with the current m_portValue; takeValues writes the edited number back.
    m_port->setText(QString::number(m_portValue));
    m_user = addField("1002", QStringLiteral("用户名:"), 115);
    m_password = addField("1003", QStringLiteral("密  码:"), 133);
    m_password->setEchoMode(QLineEdit::Password);
    connect(addButton("1005", QStringLiteral("服务器 --> 本地"), {145, 77, 77, 27}), &QPushButton::clicked, this,
            &CFreshetDlg::OnBtnServerToLocal);
    QPushButton* upload = addButton("1004", QStringLiteral("本地 --> 服务器"), {145, 121, 77, 27});
    upload->hide();
    connect(upload, &QPushButton::clicked, this, &CFreshetDlg::OnBtnLocalToServer);
}

// A label at the field's height, one unit lower, and the field.
QLineEdit* CFreshetDlg::addField(const char* id, const QString& label, int y)
{
    auto* text = new QLabel(label, this);
    text->setGeometry(fromDialogUnits(14, y + 1, 36, 8));
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(id));
    field->setGeometry(fromDialogUnits(51, y, 85, 14));
    return field;
}

// No button is the default: Enter in a field presses none of them.
QPushButton* CFreshetDlg::addButton(const char* id, const QString& text, const QRect& dialogUnits)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one.
    button->setAutoDefault(false);
    button->setGeometry(fromDialogUnits(dialogUnits.x(), dialogUnits.y(), dialogUnits.width(), dialogUnits.height()));
    return button;
}

// Returns false in every case, so that a check can show its message and fail in one statement.
bool CFreshetDlg::refuse(const QString& text)
{
    ModalBox::show(this, QStringLiteral("提示"), text, QMessageBox::Ok, QMessageBox::Information);
    return false;
}

void CFreshetDlg::inform(const QString& text)
{
    ModalBox::show(nullptr, QStringLiteral("提示"), text, QMessageBox::Ok, QMessageBox::Information);
}

// Anything but Yes counts as a refusal, including closing the box.
bool CFreshetDlg::askToGoOn()
{
    return ModalBox::show(nullptr, QStringLiteral("询问"), QStringLiteral("检查到更新，是否自动更新？"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
}

// Changes m_portValue only when the text is a valid port. " 21 " gives 21; an empty text or "21a"
// asks for an integer; "70000" is an integer but out of range, so it gets the message with the
// limits. After a failure the field is selected for retyping.
bool CFreshetDlg::takeValues()
{
    bool number = false;
    const int port = m_port->text().trimmed().toInt(&number);
    if (!number || port < 0 || port > kHighestPort) {
        ModalBox::show(this, windowTitle(),
                       number ? QStringLiteral("请输入介于 0 和 %1 之间的整数。").arg(kHighestPort)
                              : QStringLiteral("请输入一个整数。"),
                       QMessageBox::Ok, QMessageBox::Warning);
        m_port->setFocus();
        m_port->selectAll();
        return false;
    }
    m_portValue = port;
    return true;
}

// Reports the first problem only, in the order of the fields, so the user sees one box per
// attempt.
bool CFreshetDlg::checkInputTexts()
{
    if (m_address->text().isEmpty())
        return refuse(QStringLiteral("IP地址不能为空！"));
    if (m_user->text().isEmpty())
        return refuse(QStringLiteral("用户名不能为空！"));
    if (m_password->text().isEmpty())
        return refuse(QStringLiteral("密码不能为空！"));
    // Four runs of digits, each one character from the next.
    static const QRegularExpression address(QStringLiteral("[0-9]+.[0-9]+.[0-9]+.[0-9]+"));
    if (!address.match(m_address->text()).hasMatch())
        return refuse(QStringLiteral("IP地址错误！"));
    return true;
}

// The port comes from m_portValue, not from its field, so takeValues must have succeeded first.
// The settings have to be in place before the connection test, which uses them, and they remain
// for the transfer that follows.
bool CFreshetDlg::CheckServerInputs()
{
    if (!checkInputTexts())
        return false;
    FtpTransfer& transfer = FtpTransfer::instance();
    transfer.setServer(m_address->text());
    transfer.setPort(m_portValue);
    transfer.setUser(m_user->text());
    transfer.setPassword(m_password->text());
    return transfer.FtpTestConnection();
}

// What both transfer buttons do around their run: the server's checks,
// then the run only when there is something to transfer and the user agrees.
void CFreshetDlg::transfer(const std::function<bool()>& prepare, const std::function<bool()>& decide,
                           const std::function<bool()>& run)
{
    // Each step runs only if the one before it succeeded. A failure ends the run with no further
    // message from here.
    if (!takeValues() || !CheckServerInputs() || !prepare())
        return;
    if (!decide()) {
        inform(QStringLiteral("没检查到需要更新的文件！"));
        return;
    }
    // Declining ends quietly: `run` is not called and no result is shown.
    if (askToGoOn())
        inform(run() ? QStringLiteral("集成更新完成！") : QStringLiteral("集成更新失败！"));
}

void CFreshetDlg::OnBtnServerToLocal()
{
    // The engine lives for one click. The callbacks may hold it by reference because transfer
    // calls them before it returns.
    UpdateEngine engine(m_files, m_request, m_programPath);
    transfer([&] { return engine.PrepareUpdate(); }, [&] { return engine.DecideUpdates(); },
             [&] {
                 // FinishUpdate is reached only after a successful RunUpdate; a failure of either
                 // one leads to the rollback. The result is reported after that, so the failure
                 // message appears once the rollback has been attempted.
                 const bool updated = engine.RunUpdate() && engine.FinishUpdate();
                 if (!updated)
                     engine.RollbackUpdate();
                 return updated;
             });
}

void CFreshetDlg::OnBtnLocalToServer()
{
    transfer([this] { return m_upload.PrepareUpload(); }, [this] { return m_upload.DecideUploads(); },
             [this] { return m_upload.UploadLocalChanges(); });
}

void CFreshetDlg::OnBtnGenerate()
{
    // Needs no server, so neither the port nor the other fields are checked. The tree to list is
    // derived from the program's own path.
    const bool generated = ManifestGenerator(m_files, UpdateCommandLine::GetInstallRoot(m_programPath)).GenerateManifest();
    inform(generated ? QStringLiteral("生成更新配置文件成功！") : QStringLiteral("生成更新配置文件失败！"));
}

void CFreshetDlg::showAbout()
{
    // The dialog can live on the stack because exec returns only when it has been closed or
    // answered.
    CAboutDlg about(this);
    ModalAnswerer::exec(about);
}
