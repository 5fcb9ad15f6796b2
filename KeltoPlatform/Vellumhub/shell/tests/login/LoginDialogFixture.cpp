/*
 * Drives the real login dialog against a local server process, with a scripted answerer closing
 * the modal dialogs that open on the way. SetUp starts the server, blanks the process-wide session
 * and creates the answerer; TearDown puts the shared values back. A test queues its answers first,
 * then opens the dialog and fills it in by key and mouse events, because a modal dialog blocks the
 * code that triggered it. Replies can be replaced one request at a time, and the server's request
 * log shows what the client sent.
 */
#include "LoginDialogFixture.h"

#include "foundation/SessionStore.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace login_tests {

const QString LoginDialogTest::kUser = QStringLiteral("designer01");
const QString LoginDialogTest::kPassword = QStringLiteral("Kelto#Draft2024");

void LoginDialogTest::SetUp()
{
    LoginSandbox::SetUp();
    ASSERT_TRUE(m_server.start()) << m_server.output();
    SessionStore* session = SessionStore::instance();
    m_savedAppDir = session->getAppDir();
    session->setAppDir(QString::fromStdString(kelto::testing::stageDir()) + QStringLiteral("/common/platform/bin"));
    // The session is shared by the whole process, so values from an earlier login are blanked;
    // otherwise they could fill the form or pass for this login's result.
    session->setServerUrl(QString());
    session->setAccessToken(QString());
    session->setWbat(QString());
    session->setUserId(QString());
    session->setUserName(QString());
    session->setPassword(QString());
    session->setTenant(TenatInfo());
    session->setCadType(QStringLiteral("AutoCAD"));
    session->clearSession();
    // No dialog logs in by itself unless a test asks for it.
    DlgLoginMain::setAutoLoginDelay(int(std::chrono::milliseconds(std::chrono::hours(1)).count()));
    m_answers = std::make_unique<ScriptedAnswerer>();
}

void LoginDialogTest::TearDown()
{
    // Checked while the answerer still exists; an answer left over means that a dialog the test
    // expected never opened.
    EXPECT_EQ(m_answers->pending(), 0) << "scripted answers left unused";
    m_answers.reset();
    // The delay is static and would otherwise stay at an hour for later tests.
    DlgLoginMain::setAutoLoginDelay(DlgLoginMain::kAutoLoginDelayMs);
    SessionStore::instance()->setAppDir(m_savedAppDir);
    LoginSandbox::TearDown();
}

QString LoginDialogTest::serverUrl() const
{
    return QString::fromStdString(m_server.baseUrl());
}

std::unique_ptr<DlgLoginMain> LoginDialogTest::openLogin()
{
    // Shown rather than executed, so the call returns and the test can drive the dialog.
    auto dialog = std::make_unique<DlgLoginMain>();
    dialog->show();
    return dialog;
}

void LoginDialogTest::typeLogin(DlgLoginMain& dialog, const QString& url, const QString& user,
                                const QString& password)
{
    // A null URL keeps the address already in the field; an empty but non-null one clears it.
    if (!url.isNull()) {
        auto* address = find<QLineEdit>(dialog, "lineEdit_URL");
        address->clear();
        QTest::keyClicks(address, url);
    }
    QLineEdit* name = find<QComboBox>(dialog, "comboBox_User")->lineEdit();
    name->clear();
    QTest::keyClicks(name, user);
    // Emptied by Ctrl+A and Delete, so the old password goes through key events as a user's edit
    // would; clear() sends none.
    auto* secret = find<QLineEdit>(dialog, "lineEdit_PW");
    QTest::keyClick(secret, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(secret, Qt::Key_Delete);
    QTest::keyClicks(secret, password);
}

void LoginDialogTest::click(QWidget& dialog, const char* name)
{
    QTest::mouseClick(find<QAbstractButton>(dialog, name), Qt::LeftButton);
}

QStringList LoginDialogTest::notices() const
{
    QStringList texts;
    // Other answered dialogs, such as the tenant choice, are skipped, so the count covers message
    // boxes only. Each box gives one string, its texts joined by '|'.
    for (const ScriptedAnswerer::Record& record : m_answers->records()) {
        if (record.dialogClass == QLatin1String("DlgMessageBox"))
            texts.append(record.texts.join(QLatin1Char('|')));
    }
    return texts;
}

ScriptedAnswerer::Answer LoginDialogTest::closeNotice()
{
    return ScriptedAnswerer::click(QStringLiteral("pushButton_cancel"));
}

// The list view has no model until the tenants are there, so the model is the sign to wait for.
// Returns null after recording the failure, and callers must check for it.
QListView* LoginDialogTest::waitForTenantList(QDialog& dialog)
{
    dialog.show();
    auto* list = find<QListView>(dialog, "listView");
    const bool listed = kelto::testing::waitUntil([list] { return list->model() != nullptr; }, kFlowLimit);
    EXPECT_TRUE(listed) << "no tenant list";
    return listed ? list : nullptr;
}

// The returned answer runs later, when the dialog opens, so it holds copies of the name and the
// callback.
ScriptedAnswerer::Answer LoginDialogTest::pickTenant(const QString& tenantName,
                                                     std::function<void(QDialog&)> whileOpen)
{
    return [tenantName, whileOpen](QDialog& dialog) {
        bool finished = false;
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
        QListView* list = waitForTenantList(dialog);
        if (!list)
            return int(QDialog::Rejected);
        // The search stops at the first exact match, so the result holds either one row or none.
        const QModelIndexList rows =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, tenantName, 1, Qt::MatchExactly);
        EXPECT_EQ(rows.size(), 1) << tenantName.toStdString();
        // Item views take mouse events on their viewport, in whose coordinates visualRect()
        // answers.
        if (!rows.isEmpty())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.first()).center());
        click(dialog, "pushButton_ok");
        // Runs only if OK left the dialog open, and has to bring it to an end, for instance by
        // another choice.
        if (!finished && whileOpen)
            whileOpen(dialog);
        EXPECT_TRUE(finished) << "the tenant choice is still open";
        // Closes the dialog even after a failure, so that the login waiting on it can go on.
        if (!finished)
            dialog.reject();
        return dialog.result();
    };
}

// True only if the dialog reported success. The check boxes are clicked, not set, so each flag
// toggles its box and expects it to be unticked beforehand.
bool LoginDialogTest::logInThroughForm(DlgLoginMain& dialog, bool remember, bool autoLogin)
{
    QSignalSpy succeeded(&dialog, &DlgLoginMain::LoginSucess);
    typeLogin(dialog, serverUrl(), kUser, kPassword);
    if (remember)
        click(dialog, "checkBox_Remember");
    if (autoLogin)
        click(dialog, "checkBox_Auto");
    click(dialog, "pushButton_Ok");
    // Either the login ends, or the tenant choice has had its answers and the login dialog is back.
    EXPECT_TRUE(kelto::testing::waitUntil(
        [&] { return succeeded.count() == 1 || (m_answers->pending() == 0 && dialog.isVisible()); }, kFlowLimit));
    return succeeded.count() == 1;
}

// Keeps the order of the server's log. A log that is not a JSON array yields an empty result.
QJsonArray LoginDialogTest::requestsTo(const QString& path)
{
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(m_server.requests())).array();
    QJsonArray onPath;
    std::copy_if(all.begin(), all.end(), std::back_inserter(onPath),
                 [&path](const QJsonValue& request) { return request[QLatin1String("path")].toString() == path; });
    return onPath;
}

// The log holds each body as JSON text inside a string, hence the second parse; a missing body or
// one that is no object gives an empty object.
QJsonObject LoginDialogTest::bodyOf(const QJsonValue& request)
{
    return QJsonDocument::fromJson(request[QLatin1String("body")].toString().toUtf8()).object();
}

// Replaces the answer to one request on the path; the reply is nested as text, not as an object.
bool LoginDialogTest::replyNext(const QString& path, const QJsonObject& reply)
{
    const QJsonObject fault{{"path", path},
                            {"status", 200},
                            {"body", QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))},
                            {"times", 1}};
    return m_server.setFault(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString());
}

// The refusal sits in the body's code, while the HTTP status stays 200.
bool LoginDialogTest::refuseNext(const QString& path, int code, const QString& message)
{
    return replyNext(path, QJsonObject{{"code", code}, {"message", message}, {"data", QJsonValue()}});
}

// A file that cannot be opened fails the test and yields an empty array.
QJsonValue LoginDialogTest::fixture(const QString& name)
{
    QFile file(QString::fromStdString(kelto::plmsim::PlmSimProcess::runtimeDir()) + QStringLiteral("/data/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

} // namespace login_tests
