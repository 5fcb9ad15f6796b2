/*
 * Builds the login form by hand, fills it from the remembered logins and takes the user from the
 * address check through the login request to the choice of a tenant. A click on Login, or the
 * auto-login timer, validates the input, stores the server address in the session and posts the
 * request; slot_LoginRes then saves the login, fills the session and opens the tenant dialog. The
 * user name, password and address of the running attempt are kept in members, since the answer
 * arrives later. While a request is out the Login button is disabled, which also tells the timer
 * to keep still.
 */
#include "shell/DlgLoginMain.h"

#include "foundation/SessionStore.h"
#include "foundation/SkinQssPath.h"
#include "foundation/CfunLanguageManager.h"
#include "shell/DlgTenantChoose.h"
#include "shell/RememberedLogins.h"
#include "widgets/CMyLineEditWithBut2.h"
#include "widgets/CMyPasswordLineEdit.h"
#include "widgets/DlgLoading_Gen.h"
#include "widgets/DlgMessageBox.h"
#include "widgets/QToolTips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <glog/logging.h>

namespace {

constexpr int kDlgLoginMainSkinId = 20;
constexpr int kOverlayAnimation = 1;
constexpr int kPasswordMaskDelayMs = 300;
const QString kHealthPath = QStringLiteral("/base-be/inter/checkHealth");
const QString kLoginPath = QStringLiteral("/base-be/plm/app/auth/Kog/login");
const QString kLoginAnimation = QStringLiteral("/Skins/Vellumhub/Blue/DlgLoginMain/Main/LoginProcess.gif");

void inform(const QString& text)
{
    DlgMessageBox::information(QString(), text);
}

// A row at a fixed place of its panel, laid out left to right.
QHBoxLayout* placedRow(QWidget* panel, const char* name, const QRect& geometry)
{
    auto* row = new QWidget(panel);
    row->setObjectName(QLatin1String(name));
    row->setGeometry(geometry);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

template <typename Widget>
Widget* placed(Widget* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QFrame* horizontalLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Shared by all login dialogs and read in the constructor, so a new delay affects only dialogs
// built after it is set.
int DlgLoginMain::s_autoLoginDelayMs = DlgLoginMain::kAutoLoginDelayMs;

DlgLoginMain::DlgLoginMain(QWidget* parent)
    : DlgLoginMain(Variant::FirstLogin, true, parent)
{
}

DlgLoginMain::DlgLoginMain(bool autoLogin, QWidget* parent)
    : DlgLoginMain(Variant::AfterLogout, autoLogin, parent)
{
}

// The order matters: the widgets must exist before they get texts, and retranslateUi sets the
// password placeholder that the first-login variant then replaces. The user list comes last
// because it fills the finished form.
DlgLoginMain::DlgLoginMain(Variant variant, bool autoLogin, QWidget* parent)
    : CMyRoundShadowBGDlg(parent)
    , m_https(nullptr)
{
    buildForm();
    retranslateUi();
    fillLanguages();
    SessionStore::loadQss(this, getSkinQssPath(kDlgLoginMainSkinId));

    if (variant == Variant::FirstLogin) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_dragAnywhere = true;
        comboBox_User->lineEdit()->setPlaceholderText(tr("User"));
        m_passwordPlaceholder = tr("PW");
    } else {
        comboBox_User->lineEdit()->setPlaceholderText(tr("please input User Name"));
    }
    showPasswordPlaceholder();
    connectForm();
    loadUserList();
    // The timer needs a running event loop, so it fires once the dialog is being run. With this
    // dialog as its context it is dropped if the dialog is destroyed first.
    if (autoLogin)
        QTimer::singleShot(s_autoLoginDelayMs, this, &DlgLoginMain::on_autoLoginCheck);
}

DlgLoginMain::~DlgLoginMain() = default;

void DlgLoginMain::setAutoLoginDelay(int milliseconds)
{
    s_autoLoginDelayMs = milliseconds;
}

void DlgLoginMain::buildForm()
{
    setObjectName(QStringLiteral("DlgLoginMain"));
    resize(807, 572);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    layout->addWidget(buildPicturePanel(), 1);
    layout->addWidget(buildLoginPanel(), 1);
    setTabOrder(comboBox_User, lineEdit_PW);
    setTabOrder(lineEdit_PW, checkBox_Remember);
    setTabOrder(checkBox_Remember, checkBox_Auto);
    setTabOrder(checkBox_Auto, pushButton_Ok);
    setTabOrder(pushButton_Ok, pushButton_More);
    setTabOrder(pushButton_More, lineEdit_URL);
    setTabOrder(lineEdit_URL, pushButton_Cancel);
}

QWidget* DlgLoginMain::buildPicturePanel()
{
    widget_pic = new QWidget(this);
    widget_pic->setObjectName(QStringLiteral("widget_pic"));
    widget_pic->setAttribute(Qt::WA_StyledBackground);
    label_Title = placed(new QLabel(widget_pic), "label_Title", QRect(30, 30, 321, 61));
    label_Title->setWordWrap(true);
    return widget_pic;
}

QWidget* DlgLoginMain::buildLoginPanel()
{
    widget_View = new QWidget(this);
    widget_View->setObjectName(QStringLiteral("widget_View"));
    widget_View->setAttribute(Qt::WA_StyledBackground);

    QHBoxLayout* topRow = placedRow(widget_View, "widget_Top", QRect(40, 10, 331, 41));
    comboBox_Lang = new QComboBox;
    comboBox_Lang->setObjectName(QStringLiteral("comboBox_Lang"));
    comboBox_Lang->setMinimumHeight(34);
    comboBox_Lang->setEditable(true);
    // A combo box aligns its text only through a line edit; making it editable but read-only gives
    // right-aligned text that cannot be typed over.
    comboBox_Lang->lineEdit()->setReadOnly(true);
    comboBox_Lang->lineEdit()->setAlignment(Qt::AlignRight);
    pushButton_Cancel = new QPushButton;
    pushButton_Cancel->setObjectName(QStringLiteral("pushButton_Cancel"));
    pushButton_Cancel->setMinimumHeight(34);
    topRow->addWidget(comboBox_Lang);
    topRow->addStretch();
    topRow->addWidget(pushButton_Cancel);

    label = placed(new QLabel(widget_View), "label", QRect(130, 60, 121, 51));
    label->setAlignment(Qt::AlignCenter);
    comboBox_User = placed(new QComboBox(widget_View), "comboBox_User", QRect(39, 130, 331, 40));
    comboBox_User->setEditable(true);
    // Pressing Enter on a typed name must not add it to the list, which holds the remembered
    // users.
    comboBox_User->setInsertPolicy(QComboBox::NoInsert);
    lineEdit_PW = placed(new CMyPasswordLineEdit(widget_View, kPasswordMaskDelayMs), "lineEdit_PW",
                         QRect(39, 210, 331, 40));

    QHBoxLayout* boxRow = placedRow(widget_View, "widget_Check", QRect(40, 280, 331, 31));
    checkBox_Remember = new QCheckBox;
    checkBox_Remember->setObjectName(QStringLiteral("checkBox_Remember"));
    checkBox_Remember->setMinimumHeight(20);
    checkBox_Auto = new QCheckBox;
    checkBox_Auto->setObjectName(QStringLiteral("checkBox_Auto"));
    checkBox_Auto->setMinimumHeight(20);
    boxRow->addWidget(checkBox_Remember);
    boxRow->addStretch();
    boxRow->addWidget(checkBox_Auto);

    pushButton_Ok = placed(new QPushButton(widget_View), "pushButton_Ok", QRect(39, 340, 331, 40));

    QHBoxLayout* moreRow = placedRow(widget_View, "widget_More", QRect(40, 410, 331, 41));
    moreRow->setSpacing(6);
    label_More = new QLabel;
    label_More->setObjectName(QStringLiteral("label_More"));
    label_More->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_More->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pushButton_More = new QPushButton;
    pushButton_More->setObjectName(QStringLiteral("pushButton_More"));
    pushButton_More->setMaximumSize(32, 32);
    // Read by the style sheet to turn the arrow; on_pushButton_More_clicked changes it together
    // with the visibility of the address field.
    pushButton_More->setProperty("show", true);
    moreRow->addWidget(horizontalLine(widget_View, "line"), 1);
    moreRow->addWidget(label_More);
    moreRow->addWidget(pushButton_More);
    moreRow->addWidget(horizontalLine(widget_View, "line_2"), 1);

    QHBoxLayout* urlRow = placedRow(widget_View, "widget_URL", QRect(40, 480, 331, 40));
    lineEdit_URL = new CMyLineEditWithBut2;
    lineEdit_URL->setObjectName(QStringLiteral("lineEdit_URL"));
    lineEdit_URL->setFixedHeight(40);
    urlRow->addWidget(lineEdit_URL);

    label_RunningGif = placed(new QLabel(widget_View), "label_RunningGif", QRect(5, 530, 381, 20));
    label_RunningGif->setAlignment(Qt::AlignCenter);
    label_Tip = placed(new QLabel(widget_View), "label_Tip", QRect(430, 30, 141, 81));
    return widget_View;
}

void DlgLoginMain::connectForm()
{
    connect(pushButton_Ok, &QPushButton::clicked, this, &DlgLoginMain::on_pushButton_Ok_clicked);
    connect(pushButton_Cancel, &QPushButton::clicked, this, &DlgLoginMain::on_pushButton_Cancel_clicked);
    connect(pushButton_More, &QPushButton::clicked, this, &DlgLoginMain::on_pushButton_More_clicked);
    // Uses clicked, which only a user's action emits: the setChecked calls in loadUserSettings do
    // not run this slot.
    connect(checkBox_Auto, &QCheckBox::clicked, this, &DlgLoginMain::on_checkBox_Auto_clicked);
    // Fires for typed characters as well as for a choice from the list, so the settings are looked
    // up again at each edit of the name.
    connect(comboBox_User, &QComboBox::currentTextChanged, this, &DlgLoginMain::on_comboBox_User_currentTextChanged);
    // The "Test" button tests the link in both variants: after a logout too it
    // is shown, and a button that does nothing would only puzzle the user.
    connect(lineEdit_URL, &CMyLineEditWithBut2::clicked, this, &DlgLoginMain::slot_lineEdit_URL_clicked);
}

// Each entry shows the language's name and carries its key as item data, which is what
// switchLanguage gets later. The slot is connected last, so filling the box and selecting the
// current language do not switch anything.
void DlgLoginMain::fillLanguages()
{
    const QMap<QString, QString> offered = CfunLanguageManager::instance()->languages();
    {
        const QSignalBlocker quiet(comboBox_Lang);
        for (auto language = offered.cbegin(); language != offered.cend(); ++language)
            comboBox_Lang->addItem(language.value(), language.key());
    }
    showCurrentLanguage();
    connect(comboBox_Lang, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgLoginMain::on_comboBox_Lang_currentIndexChanged);
}

// Signals are blocked so that putting the box back after a failed switch does not start another
// switch. A current language that is not among the offered ones looks up an empty name, and
// findText then gives -1, no selection, unless an entry has an empty name.
void DlgLoginMain::showCurrentLanguage()
{
    CfunLanguageManager* languages = CfunLanguageManager::instance();
    const QSignalBlocker quiet(comboBox_Lang);
    comboBox_Lang->setCurrentIndex(comboBox_Lang->findText(languages->languages().value(languages->curLanguage()),
                                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Runs at construction and again on each language change. It resets the stored password
// placeholder but does not show it; callers follow up with showPasswordPlaceholder.
void DlgLoginMain::retranslateUi()
{
    setWindowTitle(tr("DlgLoginMain"));
    label_Title->setText(tr("Reserch and development Management Service"));
    pushButton_Cancel->setText(tr("Exit"));
    label->setText(tr("Login"));
    checkBox_Remember->setText(tr("Remenber"));
    checkBox_Auto->setText(tr("Auto login"));
    pushButton_Ok->setText(tr("Login"));
    label_More->setText(tr("Advance"));
    lineEdit_URL->setSubText(tr("URL"), tr("Test"));
    m_passwordPlaceholder = tr("PassWord");
}

// The notice about a lost password takes precedence over the normal placeholder until settings
// with a usable password state are loaded.
void DlgLoginMain::showPasswordPlaceholder()
{
    lineEdit_PW->setPlaceholderText(m_passwordLost ? tr("Remembered password unavailable, please type it")
                                                   : m_passwordPlaceholder);
}

// Qt sends LanguageChange when a translator is installed or removed, so texts set from code have
// to be renewed here.
void DlgLoginMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        showPasswordPlaceholder();
        comboBox_User->lineEdit()->setPlaceholderText(tr("User"));
    }
    CMyRoundShadowBGDlg::changeEvent(event);
}

// Lists the users in reverse of their stored order and shows the last one used if it is still
// among them, otherwise the last stored. With users A, B, C the box lists C, B, A; it shows B if B
// was last used, and C if the last user is unknown. Without users the form stays as it was built.
void DlgLoginMain::loadUserList()
{
    const RememberedLogins logins;
    const QStringList users = logins.users();
    if (users.isEmpty())
        return;
    const QString last = logins.lastUser();
    const QString shown = !last.isEmpty() && users.contains(last) ? last : users.last();
    {
        // Adding items and setting the text would each emit a text change and load settings;
        // blocked, they are loaded once below for the name finally shown.
        const QSignalBlocker quiet(comboBox_User);
        for (auto user = users.crbegin(); user != users.crend(); ++user)
            comboBox_User->addItem(*user);
        comboBox_User->setEditText(shown);
    }
    loadUserSettings(shown);
}

// Replaces the password and both check marks with what is stored for this name. The address is
// replaced only when one is stored, so an address already typed survives a name without one.
void DlgLoginMain::loadUserSettings(const QString& userName)
{
    const RememberedLogins::Login login = RememberedLogins().load(userName);
    lineEdit_PW->setPassword(login.password);
    m_passwordLost = login.passwordLost;
    showPasswordPlaceholder();
    checkBox_Remember->setChecked(login.rememberPassword);
    checkBox_Auto->setChecked(login.autoLogin);
    if (!login.url.isEmpty()) {
        lineEdit_URL->setText(login.url);
        // Shows the beginning of a long address instead of its end.
        lineEdit_URL->setCursorPosition(0);
    }
}

// A failed save is only logged: the login has already succeeded and goes on.
void DlgLoginMain::saveUserSettings(const QString& userName, const QString& password, const QString& url,
                                    bool rememberPassword, bool autoLogin)
{
    RememberedLogins::Login login;
    login.url = url;
    login.rememberPassword = rememberPassword;
    login.autoLogin = autoLogin;
    login.password = password;
    QString error;
    if (!RememberedLogins().save(userName, login, &error))
        LOG(WARNING) << "The login of " << userName.toStdString() << " is not remembered: " << error.toStdString();
}

void DlgLoginMain::on_comboBox_User_currentTextChanged(const QString& text)
{
    loadUserSettings(text);
}

void DlgLoginMain::on_comboBox_Lang_currentIndexChanged(int index)
{
    // The manager has told the user why; the box goes back to the language the texts are in.
    if (!CfunLanguageManager::instance()->switchLanguage(comboBox_Lang->itemData(index).toString()))
        showCurrentLanguage();
}

// Automatic login needs a stored password, so ticking it ticks Remember too. Unticking it leaves
// Remember as it is.
void DlgLoginMain::on_checkBox_Auto_clicked()
{
    if (checkBox_Auto->isChecked())
        checkBox_Remember->setChecked(true);
}

void DlgLoginMain::on_pushButton_More_clicked()
{
    m_moreShown = !m_moreShown;
    lineEdit_URL->setVisible(m_moreShown);
    pushButton_More->setProperty("show", m_moreShown);
    // The style sheet turns the arrow by the property; make it look again.
    pushButton_More->style()->unpolish(pushButton_More);
    pushButton_More->style()->polish(pushButton_More);
}

// Listeners hear of the exit before the dialog closes and its modal run ends.
void DlgLoginMain::on_pushButton_Cancel_clicked()
{
    emit ExitLoginWindow();
    close();
}

// The check mark is read when the timer fires, so the user can still untick it during the delay.
// The login takes the same path as a click, with the same checks and messages.
void DlgLoginMain::on_autoLoginCheck()
{
    // Only an idle dialog logs in by itself: not one already logging in or
    // choosing a tenant.
    if (checkBox_Auto->isChecked() && isVisible() && pushButton_Ok->isEnabled())
        on_pushButton_Ok_clicked();
}

// Asks until one answer has status 200 or the attempts are used up, so a single lost request does
// not condemn the link. The overlay is taken down on either outcome.
bool DlgLoginMain::checkHealth(const QString& url)
{
    DlgLoading_Gen* overlay = DlgLoading_Gen::getInstance();
    overlay->startLoading(this, kOverlayAnimation, false, false);
    bool healthy = false;
    for (int attempt = 0; attempt < m_healthAttempts && !healthy; ++attempt) {
        QString reply;
        healthy = m_https.getSync(url, kHealthTimeoutMs, reply) == 200;
    }
    overlay->stopLoading();
    return healthy;
}

// Tests the address with the same health request as a login, but needs no user name or password
// and leaves the session's server address alone.
void DlgLoginMain::slot_lineEdit_URL_clicked()
{
    const QString address = lineEdit_URL->text();
    if (address.isEmpty()) {
        inform(tr("Please enter a valid link!"));
        return;
    }
    m_addressText = address;
    inform(checkHealth(address + kHealthPath) ? tr("Link Right!") : tr("Link Error!"));
}

// The password travels in the login body: plain HTTP only to this machine.
bool DlgLoginMain::sendsPasswordInClear(const QString& address)
{
    // Other schemes, or none, are not judged here; failedLoginCheck tests the scheme itself.
    if (!address.startsWith(QLatin1String("http:"), Qt::CaseInsensitive))
        return false;
    const QString host = QUrl(address).host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 && !QHostAddress(host).isLoopback();
}

// Returns the message of the first check that fails, or an empty string when the login may go
// ahead. It also stores the address that on_pushButton_Ok_clicked puts into the session. The
// address comes first, so with an unreachable server the user hears about the link and not about
// the name.
QString DlgLoginMain::failedLoginCheck(const QString& userName, const QString& password)
{
    const QString address = lineEdit_URL->text();
    if (address.isEmpty())
        return tr("Please enter a valid link!");
    m_addressText = address;
    // Comes before the health check, so an address refused here is not contacted at all.
    if (sendsPasswordInClear(address))
        return tr("Please Check Url!");
    if (!checkHealth(address + kHealthPath))
        return tr("Link Error!");
    if (userName.isEmpty())
        return tr("Please Check UserName !");
    // Both limits are inclusive: names of 6 and 20 characters pass, 5 and 21 do not. The password
    // below works the same way with 8 and 20.
    if (userName.length() < 6 || userName.length() > 20)
        return tr("UserName length must between 6~20!");
    if (password.isEmpty())
        return tr("Please Check PassWord !");
    if (password.length() < 8 || password.length() > 20)
        return tr("PassWord length must between 8~20!");
    if (!address.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)
        && !address.startsWith(QLatin1String("http:"), Qt::CaseInsensitive))
        return tr("Please Check Url!");
    return QString();
}

// The server address has to be in the session before login(), which builds its URL from there.
// Disabling the button keeps a second click from sending another request while this one is out.
void DlgLoginMain::on_pushButton_Ok_clicked()
{
    const QString userName = comboBox_User->lineEdit()->text();
    const QString password = lineEdit_PW->getPassword();
    const QString failure = failedLoginCheck(userName, password);
    if (!failure.isEmpty()) {
        inform(failure);
        return;
    }
    SessionStore::instance()->setServerUrl(m_addressText);
    startLoginAnimation();
    pushButton_Ok->setEnabled(false);
    login(userName, password);
}

// The movie is created at the first login and reused, owned by the dialog. Scaling is set only if
// the file could be read. The label gets the movie each time because stopLoginAnimation clears it.
void DlgLoginMain::startLoginAnimation()
{
    if (!m_movie) {
        m_movie = new QMovie(SessionStore::appDir() + kLoginAnimation, QByteArray(), this);
        if (m_movie->isValid()) {
            m_movie->setScaledSize(label_RunningGif->size());
            m_movie->setSpeed(100);
        }
    }
    label_RunningGif->setMovie(m_movie);
    m_movie->start();
}

void DlgLoginMain::stopLoginAnimation()
{
    if (m_movie)
        m_movie->stop();
    label_RunningGif->clear();
}

// Keeps the name and password as sent, because the user may edit the fields before the answer
// arrives and it is these values that are saved and put into the session.
void DlgLoginMain::login(const QString& userName, const QString& password)
{
    m_userName = userName;
    m_password = password;
    QNetworkRequest request;
    CFuncQHttps::setHeaders({{QStringLiteral("Content-Type"), QStringLiteral("application/json;charset=utf-8")},
                             {QStringLiteral("userSource"), QStringLiteral("plm-app")},
                             {QStringLiteral("Kog_access_token"), QString()},
                             {QStringLiteral("tenantId"), QString()},
                             {QStringLiteral("isAjax"), QStringLiteral("1")},
                             {QStringLiteral("wb_at"), QString()},
                             {QStringLiteral("plmParam1"), QString()}},
                            request);
    // The two switches go out as the string "true", not as JSON booleans.
    const QJsonObject body{{QStringLiteral("name"), userName},
                           {QStringLiteral("ick"), password},
                           {QStringLiteral("autoGetTenant"), QStringLiteral("true")},
                           {QStringLiteral("multiLogin"), QStringLiteral("true")}};
    // Connected for this one request and disconnected in slot_LoginRes; a connection left over
    // would run the slot twice for the next answer.
    connect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgLoginMain::slot_LoginRes);
    m_https.postJsonAsync(SessionStore::instance()->getServerUrl() + kLoginPath, request, body);
}

// An answer has to pass three stages: the HTTP status, the parsing of the body and the result code
// inside it. A failure at any of them forgets the kept password, shows its own message and leaves
// the dialog open with the button enabled for another try.
void DlgLoginMain::slot_LoginRes(int err, QString data)
{
    stopLoginAnimation();
    pushButton_Ok->setEnabled(true);
    disconnect(&m_https, &CFuncQHttps::sig_RequesResult, this, &DlgLoginMain::slot_LoginRes);
    if (err != 200) {
        m_password.clear();
        m_processer.showRequestError(err, QString());
        return;
    }
    if (!m_processer.analyzeLoginRes(data)) {
        m_password.clear();
        m_processer.showAnalysisError(data, QString());
        return;
    }
    // The server can refuse a login inside an answer whose HTTP status is 200, so the code in the
    // body is tested as well.
    if (m_processer.loginResCode != 200) {
        m_password.clear();
        m_processer.showResultError(m_processer.loginResMessage, data);
        return;
    }
    // Has no parent, so hiding the login dialog does not hide it; the attribute frees it when it
    // closes.
    auto* tip = new QToolTips(tr("User login Succeed!"));
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->show();

    // Has to come before chooseTenant, which clears the password and, when the choice is
    // cancelled, reloads the form from what is stored here.
    saveUserSettings(m_userName, m_password, m_addressText, checkBox_Remember->isChecked(), checkBox_Auto->isChecked());
    // The session gets the user and the tokens before the tenant dialog opens; the password stays
    // in it only until chooseTenant calls forgetPassword.
    SessionStore* session = SessionStore::instance();
    session->setUserName(m_userName);
    session->setPassword(m_password);
    session->setWbat(m_processer.loginResWbat);
    session->setAccessToken(m_processer.loginResAccessToken);
    session->setUserId(m_processer.loginResUserId);
    chooseTenant(m_processer.loginResTenantId);
}

// Hides the login dialog without ending its modal run, lets the user choose a tenant and then
// either finishes the login or brings the form back. The password is cleared on both paths before
// anything else happens.
void DlgLoginMain::chooseTenant(const QString& loginTenantId)
{
    hideKeepingModalRun();
    int result = QDialog::Rejected;
    {
        // The inner block destroys the tenant dialog before the login is announced or the form is
        // shown again.
        DlgTenantChoose tenantChoice(loginTenantId, nullptr);
        result = tenantChoice.exec();
    }
    forgetPassword();
    if (result == QDialog::Accepted) {
        // Emitted while the modal run is still going, so directly connected receivers have
        // finished before exec() returns to the caller.
        emit LoginSucess();
        closeHidden();
        return;
    }
    // A remembered password comes back; a typed one has to be typed again.
    loadUserSettings(m_userName);
    show();
}

void DlgLoginMain::hideKeepingModalRun()
{
    // QDialog's own hiding would end the modal run the main window waits in,
    // before the tenant choice has decided how the login ends.
    QWidget::setVisible(false);
}

void DlgLoginMain::closeHidden()
{
    // Qt ends a modal run only when a shown dialog hides, and closing a hidden
    // one does nothing: shown again, but not on screen, it closes for good.
    setAttribute(Qt::WA_DontShowOnScreen);
    // Bypasses QDialog's own setVisible, as hideKeepingModalRun does, and only makes the widget
    // count as shown so that close() takes effect.
    QWidget::setVisible(true);
    close();
    // Reset so that a later show() of the same dialog appears on screen.
    setAttribute(Qt::WA_DontShowOnScreen, false);
}

// Clears the three places this class puts the password: its own member, the session and the input
// field.
void DlgLoginMain::forgetPassword()
{
    m_password.clear();
    SessionStore::instance()->setPassword(QString());
    lineEdit_PW->setPassword(QString());
}
