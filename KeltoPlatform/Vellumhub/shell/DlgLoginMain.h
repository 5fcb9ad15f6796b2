#pragma once
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "widgets/CMyRoundShadowBGDlg.h"

#include <QString>

class CMyLineEditWithBut2;
class CMyPasswordLineEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QMovie;
class QPushButton;
class QWidget;

// The login dialog: the user names the PLM server, may test the link to it,
// and logs in; the logins are remembered in "Login.ini" (RememberedLogins).
// A successful login fills the session and runs the tenant choice with the
// dialog hidden; only a chosen tenant with its whole configuration loaded
// ends the dialog with LoginSucess, anything else shows it again. "Exit"
// ends it with ExitLoginWindow.
//
// The typed password is kept in memory only until the tenant choice ends (its
// retries send it again); then the dialog and the session forget it.
class DlgLoginMain : public CMyRoundShadowBGDlg {
    Q_OBJECT

public:
    static constexpr int kAutoLoginDelayMs = 2000;
    static constexpr int kHealthTimeoutMs = 5000;

    // The first login: frameless and on top, dragged from anywhere, with the
    // link test, and logging in by itself after the auto-login delay when the
    // shown user's "Auto login" was remembered.
    explicit DlgLoginMain(QWidget* parent = nullptr);
    // A login after a logout: logs in by itself only when `autoLogin` is set.
    // Its "Test" button tests the link as in the first login.
    DlgLoginMain(bool autoLogin, QWidget* parent);
    ~DlgLoginMain() override;

    // The delay of the automatic login for dialogs built from now on (tests
    // shorten or lengthen it; the program keeps the default).
    static void setAutoLoginDelay(int milliseconds);

    // True when one of up to three GET requests of `url` is answered with 200.
    bool checkHealth(const QString& url);
    // Sends the login request; the answer arrives at slot_LoginRes.
    void login(const QString& userName, const QString& password);
    void loadUserList();
    void loadUserSettings(const QString& userName);
    void saveUserSettings(const QString& userName, const QString& password, const QString& url,
                          bool rememberPassword, bool autoLogin);

signals:
    void ExitLoginWindow();
    void LoginSucess();

public slots:
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();
    void on_pushButton_More_clicked();
    void on_checkBox_Auto_clicked();
    void on_comboBox_User_currentTextChanged(const QString& text);
    void on_comboBox_Lang_currentIndexChanged(int index);
    void on_autoLoginCheck();
    void slot_LoginRes(int err, QString data);
    void slot_lineEdit_URL_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class Variant { FirstLogin, AfterLogout };

    DlgLoginMain(Variant variant, bool autoLogin, QWidget* parent);
    void buildForm();
    QWidget* buildPicturePanel();
    QWidget* buildLoginPanel();
    void connectForm();
    void fillLanguages();
    // Selects the language in use in the language box, without switching.
    void showCurrentLanguage();
    void retranslateUi();
    void showPasswordPlaceholder();
    // The first failing check's message, or the empty text when the login may be sent.
    QString failedLoginCheck(const QString& userName, const QString& password);
    static bool sendsPasswordInClear(const QString& address);
    void startLoginAnimation();
    void stopLoginAnimation();
    void chooseTenant(const QString& loginTenantId);
    // Hides the dialog without ending a modal run of it.
    void hideKeepingModalRun();
    // Closes the dialog hidden for the tenant choice, ending its modal run.
    void closeHidden();
    void forgetPassword();

    static int s_autoLoginDelayMs;

    QWidget* widget_pic = nullptr;
    QWidget* widget_View = nullptr;
    QLabel* label_Title = nullptr;
    QComboBox* comboBox_Lang = nullptr;
    QPushButton* pushButton_Cancel = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBox_User = nullptr;
    CMyPasswordLineEdit* lineEdit_PW = nullptr;
    QCheckBox* checkBox_Remember = nullptr;
    QCheckBox* checkBox_Auto = nullptr;
    QPushButton* pushButton_Ok = nullptr;
    QLabel* label_More = nullptr;
    QPushButton* pushButton_More = nullptr;
    CMyLineEditWithBut2* lineEdit_URL = nullptr;
    QLabel* label_RunningGif = nullptr;
    QLabel* label_Tip = nullptr;

    QMovie* m_movie = nullptr;
    bool m_moreShown = true;
    QString m_userName;
    QString m_password;
    QString m_addressText;
    QString m_passwordPlaceholder;
    bool m_passwordLost = false;
    CFuncQHttps m_https;
    CFuncHttpsDataProcesser m_processer;
    int m_healthAttempts = 3;
};
