#pragma once
#include "LoginSandbox.h"

#include "shell/DlgLoginMain.h"
#include "testsupport/ScriptedAnswerer.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QDialog;
class QListView;
class QPushButton;

namespace login_tests {

constexpr std::chrono::seconds kFlowLimit{60};

// The login and tenant dialogs run in this process as the main window runs
// them, against a real plmsim over HTTPS, with the staged program folder
// (skins, the trusted CA, cipher salts, the set-tenant settings). The user's
// part is played with QTest input; modal dialogs (messages, the tenant
// choice) take their answers from a ScriptedAnswerer, in the order pushed.
class LoginDialogTest : public LoginSandbox {
public:
    static const QString kUser;
    static const QString kPassword;

    template <typename Widget>
    static Widget* find(QWidget& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

protected:
    void SetUp() override;
    void TearDown() override;

    QString serverUrl() const;
    // A dialog for a first login, shown.
    std::unique_ptr<DlgLoginMain> openLogin();
    // Types into the form as a user would; the URL field only when `url` is not null.
    static void typeLogin(DlgLoginMain& dialog, const QString& url, const QString& user, const QString& password);
    static void click(QWidget& dialog, const char* name);

    // The texts of the message boxes shown so far, in order.
    QStringList notices() const;
    static ScriptedAnswerer::Answer closeNotice();
    // Waits for the tenant list, selects `tenantName` and presses "OK"; when
    // that leaves the dialog open, `whileOpen` plays on (it must end the dialog).
    static ScriptedAnswerer::Answer pickTenant(const QString& tenantName,
                                               std::function<void(QDialog&)> whileOpen = {});
    // Shows the tenant choice and waits until its list is there (null when it never comes).
    static QListView* waitForTenantList(QDialog& dialog);
    // Logs in through the form and waits until the login has ended or the
    // dialog is back after the tenant choice, which takes the answers pushed
    // before. True when the login ended with LoginSucess.
    bool logInThroughForm(DlgLoginMain& dialog, bool remember = false, bool autoLogin = false);

    // The requests plmsim received on `path`, oldest first.
    QJsonArray requestsTo(const QString& path);
    static QJsonObject bodyOf(const QJsonValue& request);
    // The reply of the next request to `path`.
    bool replyNext(const QString& path, const QJsonObject& reply);
    // A refusal in the body of an HTTP 200 reply, for the next request to `path`.
    bool refuseNext(const QString& path, int code, const QString& message);
    // plmsim's fixture file of the data folder.
    static QJsonValue fixture(const QString& name);

    kelto::plmsim::PlmSimProcess m_server;
    std::unique_ptr<ScriptedAnswerer> m_answers;

private:
    QString m_savedAppDir;
};

} // namespace login_tests
