/*
 * Plays the user's part in the login dialog and then checks what is left behind: the session,
 * Login.ini, the message boxes shown and the requests plmsim received. Answers for modal dialogs
 * are queued before the input that opens them, because they are taken in the order pushed while
 * that dialog is up. The session and the auto login delay belong to the whole process, so tests
 * set or clear them before building the dialog that depends on them. Results that need a server
 * round trip are awaited with waitUntil or logInThroughForm, while form refusals and link tests
 * are read straight after the click.
 */
#include "LoginDialogFixture.h"

#include "foundation/SessionStore.h"
#include "shell/RememberedLogins.h"
#include "shell/TenantChoiceSettings.h"
#include "testing/WaitUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace login_tests {
namespace {

using kelto::testing::waitUntil;

// Joins the two halves of a full login, the queued tenant answer and the form input, so a test
// only names the tenant it wants.
class LoginFlowTest : public LoginDialogTest {
protected:
    bool logInAs(DlgLoginMain& dialog, const QString& tenantName, bool remember = false, bool autoLogin = false)
    {
        // Queued before the form is sent, because the tenant choice opens during logInThroughForm
        // and needs its answer waiting by then.
        m_answers->push(pickTenant(tenantName));
        return logInThroughForm(dialog, remember, autoLogin);
    }
};

TEST_F(LoginFlowTest, LoginWithTenantChoiceLoadsWhatTheServerServes)
{
    auto dialog = openLogin();
    // Leaving the dialog has its own signal; a login that succeeds hides the dialog but must not
    // report that the user left.
    QSignalSpy exited(dialog.get(), &DlgLoginMain::ExitLoginWindow);
    ASSERT_TRUE(logInAs(*dialog, QStringLiteral("Ostrel Tooling")));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(notices().isEmpty()) << notices().join("\n").toStdString();

    SessionStore* session = SessionStore::instance();
    EXPECT_EQ(session->getServerUrl(), serverUrl());
    EXPECT_EQ(session->getUserName(), kUser);
    EXPECT_EQ(session->getUserId(), "u-1001");
    // The list shows "Ostrel Tooling", while the session has to carry the id t-002 and the longer
    // full name belonging to that choice.
    EXPECT_EQ(session->getTenant().tenantId, "t-002");
    EXPECT_EQ(session->getTenant().tenantFullname, "Ostrel Tooling Co.");
    // The password lives only until the tenant choice ends.
    EXPECT_TRUE(session->getPassword().isEmpty());
    EXPECT_TRUE(find<QLineEdit>(*dialog, "lineEdit_PW")->text().isEmpty());

    const QJsonObject served = fixture(QStringLiteral("fileserver.json")).toObject();
    // The storage the configuration names is the server's own.
    QMap<QString, QString> expectedFileServer{{QStringLiteral("tenantId"), QStringLiteral("t-002")},
                                              {QStringLiteral("surl"), QStringLiteral("127.0.0.1:%1").arg(m_server.port())}};
    // insert replaces a value already present, so a key the fixture also names takes the fixture's
    // value. The maps are then compared as a whole: an entry too many in the session fails as
    // surely as a missing one.
    for (auto value = served.begin(); value != served.end(); ++value)
        expectedFileServer.insert(value.key(), value.value().toString());
    EXPECT_EQ(session->getFileServerConfig(), expectedFileServer);

    QString relation;
    EXPECT_TRUE(session->getSysConfigValue(QStringLiteral("CAD_FileRelation"), relation));
    EXPECT_EQ(relation, "FileName(pdf[0];dxf[3])");
    EXPECT_TRUE(session->hasFuncPermission(QStringLiteral("imp_gds_doc"), QStringLiteral("IMP_GDS_DOC_download")));
    EXPECT_TRUE(session->hasServicePermission(QStringLiteral("plm_psdm_dpmgt")));
    // The counterpart of the two grants above: a lookup that said yes to everything would fail
    // here.
    EXPECT_FALSE(session->hasServicePermission(QStringLiteral("plm_psdm_dpcat")));

    EXPECT_EQ(session->getEbomAttrMap()["A3"][1]["amount"].fileProperty, "QOX-BOM:QTY");
    // The value() steps fall back to default values, so a missing format or row shows up as a
    // failed comparison rather than an access out of range.
    EXPECT_EQ(session->getMatAttrMap().value("A3").value(0).value("code").fileProperty, "QOX-TITLE:DWGNO");
    EXPECT_FALSE(session->getDocAttrMap().isEmpty());
    EXPECT_FALSE(session->getMatListFields().isEmpty());
    EXPECT_FALSE(session->getMatListCondition().isEmpty());
    EXPECT_FALSE(session->getDocListFields().isEmpty());
    EXPECT_FALSE(session->getDocListCondition().isEmpty());
    EXPECT_FALSE(session->getEbomSubmitFields().isEmpty());
    EXPECT_FALSE(session->getDocSubmitFields().isEmpty());
    QMap<QString, QVector<JsonRes>> groups;
    QStringList captions;
    EXPECT_TRUE(session->getMatForm(groups, captions));
    EXPECT_FALSE(groups.isEmpty());
    EXPECT_EQ(session->getMatFormColumns(), 3);
    EXPECT_TRUE(session->getDocForm(groups, captions));
    EXPECT_FALSE(groups.isEmpty());

    // The tenant choice went out with the set-up identity; the batch with the new token.
    const QJsonArray choices = requestsTo(QStringLiteral("/base-be/plm/app/auth/Kog/setTenant"));
    ASSERT_EQ(choices.size(), 1);
    const QJsonObject user = bodyOf(choices.at(0))[QLatin1String("user")].toObject();
    // The expected identity comes from the same reader the program has, so both parts are first
    // checked to be non-empty; otherwise two empty values would match and prove nothing.
    const TenantChoiceSettings identity = TenantChoiceSettings::read();
    EXPECT_FALSE(identity.phone.isEmpty());
    EXPECT_FALSE(identity.vcode.isEmpty());
    EXPECT_EQ(user["phone"].toString(), identity.phone);
    EXPECT_EQ(user["vcode"].toString(), identity.vcode);
    EXPECT_EQ(requestsTo(QStringLiteral("/pbs-be/inter/getDocAttrMaps")).size(), 1);

    // This login ran with remember off: the user and the address are kept, the password is not.
    // The address check also shows that the file was written, which matters because fileBytes
    // gives no bytes for a file it cannot read.
    const RememberedLogins::Login remembered = RememberedLogins().load(kUser);
    EXPECT_EQ(RememberedLogins().lastUser(), kUser);
    EXPECT_EQ(remembered.url, serverUrl());
    EXPECT_TRUE(remembered.password.isEmpty());
    EXPECT_FALSE(fileBytes(loginIni()).contains(kPassword.toUtf8()));
}

TEST_F(LoginFlowTest, AWrongPasswordShowsTheServersMessageAndRemembersNothing)
{
    m_answers->push(closeNotice());
    auto dialog = openLogin();
    QSignalSpy succeeded(dialog.get(), &DlgLoginMain::LoginSucess);
    typeLogin(*dialog, serverUrl(), kUser, QStringLiteral("Wrong#Pass99"));
    click(*dialog, "pushButton_Ok");
    // The refusal comes from the server, so the message box appears some time after the click and
    // has to be awaited. The checks below are only meaningful once it has been shown.
    ASSERT_TRUE(waitUntil([this] { return notices().size() == 1; }, kFlowLimit));
    EXPECT_TRUE(notices().at(0).contains("wrong user name or password")) << notices().at(0).toStdString();
    EXPECT_EQ(succeeded.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
    // The user must be able to try again, so the button has to be usable once the refusal was
    // shown.
    EXPECT_TRUE(find<QPushButton>(*dialog, "pushButton_Ok")->isEnabled());
    EXPECT_FALSE(QFile::exists(loginIni()));
    EXPECT_TRUE(SessionStore::instance()->getPassword().isEmpty());
    EXPECT_TRUE(requestsTo(QStringLiteral("/base-be/plm/app/auth/Kog/getTenants")).isEmpty());
}

// What the form refuses before anything is sent, in the order the checks run.
TEST_F(LoginFlowTest, TheFormIsCheckedBeforeTheLoginIsSent)
{
    // Each row spoils one field and leaves the others acceptable, so the notice can only be about
    // that field. The lengths sit just outside the limits: "desig" has 5 characters where 6 are
    // needed, "Kelto#1" has 7 where 8 are needed, and twenty + "X" has 21 where 20 are allowed.
    struct Case {
        const char* name;
        QString url;
        QString user;
        QString password;
        const char* notice;
    };
    const QString twenty = QStringLiteral("Abcdefgh#12345678901");
    // The empty address is written as "" and not as QString(): a null address would make typeLogin
    // leave the URL field alone.
    const std::vector<Case> cases = {
        {"no address", "", kUser, kPassword, "Please enter a valid link!"},
        {"no user", serverUrl(), "", kPassword, "Please Check UserName !"},
        {"user of five", serverUrl(), "desig", kPassword, "UserName length must between 6~20!"},
        {"no password", serverUrl(), kUser, "", "Please Check PassWord !"},
        {"password of seven", serverUrl(), kUser, "Kelto#1", "PassWord length must between 8~20!"},
        {"password of twenty-one", serverUrl(), kUser, twenty + "X", "PassWord length must between 8~20!"},
    };
    auto dialog = openLogin();
    // One dialog serves all rows, so every row types the whole form anew. The notices add up over
    // the rows, which is why the newest one is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_answers->push(closeNotice());
        typeLogin(*dialog, c.url, c.user, c.password);
        click(*dialog, "pushButton_Ok");
        ASSERT_FALSE(notices().isEmpty());
        EXPECT_TRUE(notices().last().contains(QLatin1String(c.notice))) << notices().last().toStdString();
    }
    EXPECT_TRUE(requestsTo(QStringLiteral("/base-be/plm/app/auth/Kog/login")).isEmpty());
}

// The password would cross the network in clear: plain HTTP is for this machine only.
TEST_F(LoginFlowTest, PlainHttpServesOnlyThisMachine)
{
    // A second server beside m_server, which speaks HTTPS; this one is needed to show that the
    // http scheme as such is accepted for the local address.
    kelto::plmsim::PlmSimProcess plain;
    ASSERT_TRUE(plain.start(kelto::plmsim::PlmSimProcess::Certificate::Trusted,
                            kelto::plmsim::PlmSimProcess::Transport::PlainHttp));
    auto dialog = openLogin();
    // Two answers for two clicks: the first closes the refusal of the remote address, the second
    // chooses the tenant in the login that goes through. Swapped, the message box would get the
    // tenant answer.
    m_answers->push(closeNotice());
    m_answers->push(pickTenant(QStringLiteral("Kelto Engineering")));
    QSignalSpy succeeded(dialog.get(), &DlgLoginMain::LoginSucess);
    // A documentation address: refused before anything is sent to it.
    typeLogin(*dialog, QStringLiteral("http://192.0.2.1:8080"), kUser, kPassword);
    click(*dialog, "pushButton_Ok");
    // Read without waiting, since the address is refused during the click itself.
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().at(0).contains("Please Check Url!")) << notices().at(0).toStdString();

    typeLogin(*dialog, "http://127.0.0.1:" + QString::number(plain.port()), kUser, kPassword);
    click(*dialog, "pushButton_Ok");
    EXPECT_TRUE(waitUntil([&succeeded] { return succeeded.count() == 1; }, kFlowLimit));
}

TEST_F(LoginFlowTest, TheLinkTestTellsWhetherTheServerAnswers)
{
    auto dialog = openLogin();
    m_answers->push(closeNotice());
    // The password is left out on purpose: testing the link must work before the user has typed
    // one.
    typeLogin(*dialog, serverUrl(), kUser, QString());
    click(*dialog, "mSubBut");
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().at(0).contains("Link Right!")) << notices().at(0).toStdString();

    // A server that answers, but not with 200, is tried three times.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/base-be/inter/checkHealth", "status": 503})"));
    // Emptying the log leaves out the request of the successful test above, so the three requests
    // counted below all come from the next click.
    ASSERT_TRUE(m_server.clearRequests());
    m_answers->push(closeNotice());
    click(*dialog, "mSubBut");
    ASSERT_EQ(notices().size(), 2);
    EXPECT_TRUE(notices().at(1).contains("Link Error!")) << notices().at(1).toStdString();
    EXPECT_EQ(requestsTo(QStringLiteral("/base-be/inter/checkHealth")).size(), 3);

    // Nothing listens there: the test and the login both say so.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // listen without a port lets the system pick a free one. The number has to be read before
    // close, because a server that no longer listens reports port 0.
    const QString gone = QStringLiteral("https://127.0.0.1:") + QString::number(probe.serverPort());
    probe.close();
    m_answers->push(closeNotice());
    m_answers->push(closeNotice());
    typeLogin(*dialog, gone, kUser, kPassword);
    click(*dialog, "mSubBut");
    click(*dialog, "pushButton_Ok");
    // One notice from the good link, one from the 503 reply and one for each of the last two
    // clicks make four.
    ASSERT_EQ(notices().size(), 4);
    EXPECT_TRUE(notices().at(2).contains("Link Error!")) << notices().at(2).toStdString();
    EXPECT_TRUE(notices().at(3).contains("Link Error!")) << notices().at(3).toStdString();
    // A login that never reached its server must not leave that address in the session.
    EXPECT_TRUE(SessionStore::instance()->getServerUrl().isEmpty());
}

// After a logout the dialog does not log in by itself, whatever was remembered,
// and its "Test" button works as in the first login.
TEST_F(LoginFlowTest, AfterALogoutTheDialogWaitsForTheUser)
{
    RememberedLogins::Login remembered;
    remembered.url = serverUrl();
    remembered.rememberPassword = true;
    remembered.autoLogin = true;
    remembered.password = kPassword;
    ASSERT_TRUE(RememberedLogins().save(kUser, remembered));
    // With no delay, an automatic login would be due at once, so the absence of login requests at
    // the end does not merely reflect a timer still running.
    DlgLoginMain::setAutoLoginDelay(0);
    // The false argument is what sets this dialog apart from one built by default; the stored
    // login alone would be enough to start an automatic one.
    DlgLoginMain dialog(false, nullptr);
    dialog.show();
    EXPECT_EQ(find<QComboBox>(dialog, "comboBox_User")->lineEdit()->placeholderText(), "please input User Name");

    m_answers->push(closeNotice());
    click(dialog, "mSubBut");
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().at(0).contains("Link Right!")) << notices().at(0).toStdString();
    EXPECT_EQ(requestsTo(QStringLiteral("/base-be/inter/checkHealth")).size(), 1);
    EXPECT_TRUE(requestsTo(QStringLiteral("/base-be/plm/app/auth/Kog/login")).isEmpty());
}

TEST_F(LoginFlowTest, ARememberedLoginLogsInByItselfAtTheNextStart)
{
    {
        auto first = openLogin();
        // Remember is off and auto login on, which is the combination to test: logging in
        // automatically needs the password, so the stored login must come out with both set.
        ASSERT_TRUE(logInAs(*first, QStringLiteral("Kelto Engineering"), false, true));
    }
    EXPECT_FALSE(fileBytes(loginIni()).contains(kPassword.toUtf8()));
    const RememberedLogins::Login remembered = RememberedLogins().load(kUser);
    EXPECT_TRUE(remembered.rememberPassword) << "Auto login checks Remenber too";
    EXPECT_TRUE(remembered.autoLogin);
    EXPECT_EQ(remembered.password, kPassword);

    // Clears the tenant left by the first login, so t-001 found further down can only come from
    // the automatic one.
    SessionStore::instance()->setTenant(TenatInfo());
    // The automatic login also ends in a tenant choice, so its answer must be queued before the
    // dialog opens.
    m_answers->push(pickTenant(QStringLiteral("Kelto Engineering")));
    DlgLoginMain::setAutoLoginDelay(0);
    auto next = openLogin();
    QSignalSpy succeeded(next.get(), &DlgLoginMain::LoginSucess);
    EXPECT_EQ(find<QComboBox>(*next, "comboBox_User")->currentText(), kUser);
    EXPECT_TRUE(find<QCheckBox>(*next, "checkBox_Remember")->isChecked());
    EXPECT_EQ(find<QLineEdit>(*next, "lineEdit_URL")->text(), serverUrl());
    ASSERT_TRUE(waitUntil([&succeeded] { return succeeded.count() == 1; }, kFlowLimit));
    EXPECT_EQ(SessionStore::instance()->getTenant().tenantId, "t-001");
    // One request from the form and one from the automatic login; the log was not cleared in
    // between.
    EXPECT_EQ(requestsTo(QStringLiteral("/base-be/plm/app/auth/Kog/login")).size(), 2);
}

TEST_F(LoginFlowTest, ADamagedRememberedPasswordHasToBeTypedAgain)
{
    {
        auto first = openLogin();
        ASSERT_TRUE(logInAs(*first, QStringLiteral("Kelto Engineering"), true, true));
    }
    {
        QSettings raw(loginIni(), QSettings::IniFormat);
        QByteArray blob = QByteArray::fromBase64(raw.value(kUser + "/PW").toByteArray());
        // Flips the lowest bit of the last byte, for example 0x40 to 0x41. Length and Base64 form
        // stay valid, so only the check of the protected content can notice. The QSettings object
        // writes the change out when its block ends, before the next dialog reads the file.
        blob[blob.size() - 1] = char(blob[blob.size() - 1] ^ 0x01);
        raw.setValue(kUser + "/PW", QString::fromLatin1(blob.toBase64()));
    }
    // The first login sent a request of its own, which would spoil the check that none is sent
    // now.
    ASSERT_TRUE(m_server.clearRequests());

    // The automatic login stops at the empty password: nothing reaches the server.
    m_answers->push(closeNotice());
    DlgLoginMain::setAutoLoginDelay(0);
    auto next = openLogin();
    auto* password = find<QLineEdit>(*next, "lineEdit_PW");
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(password->placeholderText().contains("unavailable")) << password->placeholderText().toStdString();
    ASSERT_TRUE(waitUntil([this] { return notices().size() == 1; }, kFlowLimit));
    EXPECT_TRUE(notices().at(0).contains("Please Check PassWord !")) << notices().at(0).toStdString();
    EXPECT_TRUE(requestsTo(QStringLiteral("/base-be/plm/app/auth/Kog/login")).isEmpty());

    // Typed again, it logs in and is remembered afresh.
    m_answers->push(pickTenant(QStringLiteral("Kelto Engineering")));
    QSignalSpy succeeded(next.get(), &DlgLoginMain::LoginSucess);
    // Only the password is typed: the user and the address were filled in from the file, which the
    // damage did not touch.
    QTest::keyClicks(password, kPassword);
    click(*next, "pushButton_Ok");
    ASSERT_TRUE(waitUntil([&succeeded] { return succeeded.count() == 1; }, kFlowLimit));
    EXPECT_EQ(RememberedLogins().load(kUser).password, kPassword);
}

TEST_F(LoginFlowTest, ASwitchedLanguageShowsAtOnce)
{
    auto dialog = openLogin();
    auto* login = find<QPushButton>(*dialog, "pushButton_Ok");
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(SessionStore::appDir() + QStringLiteral("/Skins/Vellumhub/Langue/Vellumhub-zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    // The dialog changes its texts in answer to the language event, so the first one is awaited;
    // the others are then expected to have changed with it.
    EXPECT_TRUE(waitUntil([login] { return login->text() == QString::fromUtf8("登录"); }));
    EXPECT_EQ(find<QPushButton>(*dialog, "mSubBut")->text(), QString::fromUtf8("测试"));
    EXPECT_EQ(find<QLabel>(*dialog, "mSublabel")->text(), QString::fromUtf8("地址"));
    EXPECT_EQ(find<QLineEdit>(*dialog, "lineEdit_PW")->placeholderText(), QString::fromUtf8("密码"));
    // Removing the translator checks the way back and also leaves the application with its source
    // texts for the tests that follow.
    QCoreApplication::removeTranslator(&chinese);
    EXPECT_TRUE(waitUntil([login] { return login->text() == QLatin1String("Login"); }));
}

// The main window waits in the dialog's modal run: a login that ends must end it.
TEST_F(LoginFlowTest, ACompletedLoginEndsTheModalRun)
{
    m_answers->push(pickTenant(QStringLiteral("Kelto Engineering")));
    DlgLoginMain dialog;
    QSignalSpy succeeded(&dialog, &DlgLoginMain::LoginSucess);
    // exec blocks until the dialog ends, so the input is put on a timer that fires once the modal
    // run handles events. The dialog as context object drops the timer if the dialog is gone
    // first.
    QTimer::singleShot(0, &dialog, [&] {
        typeLogin(dialog, serverUrl(), kUser, kPassword);
        click(dialog, "pushButton_Ok");
    });
    // Should the run not end, the test ends it rather than hang.
    bool stuck = false;
    QTimer::singleShot(kFlowLimit, &dialog, [&] {
        stuck = true;
        // reject ends the run by hiding the dialog, and a hidden one has nothing left to hide; it
        // is therefore shown again first.
        dialog.show();
        dialog.reject();
    });
    // The qualified name runs QDialog's own exec, whatever DlgLoginMain may declare under that
    // name.
    dialog.QDialog::exec();
    EXPECT_FALSE(stuck);
    EXPECT_EQ(succeeded.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

// The main window waits in the dialog's modal run; a tenant choice that is
// cancelled must leave it there, with the password forgotten, until the user
// logs in anew or leaves.
TEST_F(LoginFlowTest, ACancelledTenantChoiceKeepsTheLoginDialogRunning)
{
    m_answers->push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel")));
    DlgLoginMain dialog;
    QSignalSpy exited(&dialog, &DlgLoginMain::ExitLoginWindow);
    QSignalSpy succeeded(&dialog, &DlgLoginMain::LoginSucess);
    // Filled in while the dialog runs and checked after exec has returned, so a failure does not
    // cut the run short and leave it without its ending click.
    bool shownAgain = false;
    QTimer::singleShot(0, &dialog, [&] {
        typeLogin(dialog, serverUrl(), kUser, kPassword);
        click(dialog, "pushButton_Ok");
        // Waiting for visibility alone could succeed before the tenant choice has even opened. No
        // pending answers means the cancel was taken, and only then does a visible dialog mean
        // that it came back.
        shownAgain = waitUntil([&] { return m_answers->pending() == 0 && dialog.isVisible(); }, kFlowLimit)
            && find<QLineEdit>(dialog, "lineEdit_PW")->text().isEmpty()
            && SessionStore::instance()->getPassword().isEmpty();
        // The user leaves later, from the dialog's own run.
        QTimer::singleShot(0, &dialog, [&dialog] { click(dialog, "pushButton_Cancel"); });
    });
    dialog.QDialog::exec();
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(succeeded.count(), 0);
    // The count comes from the deferred click on Cancel. Had the cancelled tenant choice ended the
    // run, exec would return before that click was delivered and the count would be 0.
    EXPECT_EQ(exited.count(), 1) << "the run ended before the user left it";
}

} // namespace
} // namespace login_tests
