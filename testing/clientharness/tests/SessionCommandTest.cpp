// Commands that talk to plmsim: the login that comes first, the logout, and
// the checks before the editing of one material with its document.
#include "HarnessFixture.h"

#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "shell/Vellumhub.h"
#include "testing/TableRow.h"
#include "testing/clientharness/HarnessLogin.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using kelto::testing::CaseName;
using kelto::testing::operator<<;

namespace {

// A script line that sends command 9 with the CAD program's details. It ends in a newline, so it
// can be placed between other lines of a script.
const char kAbout[] = "send 9 {\"SOFT_Name\":\"Draftlink\",\"SOFT_Version\":\"2018.1\",\"SOFT_Company\":\"Kelto\"}\n";
// Compared with the whole logged path. The log keeps the query under its own key, so parameters do
// not disturb the match.
const QString kLogoutPath = QStringLiteral("/base-be/plm/app/auth/Kog/logout");

// The requests plmsim served on `path`, oldest first.
QJsonArray requestsTo(kelto::plmsim::PlmSimProcess& server, const QString& path)
{
    // Copies the matching entries in log order, so index 0 is the earliest request. An unreadable
    // log gives an empty array.
    QJsonArray matching;
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(server.requests())).array();
    for (const QJsonValue& request : all) {
        if (request.toObject().value(QStringLiteral("path")).toString() == path)
            matching.append(request);
    }
    return matching;
}

// How plmsim's request log shows a token.
QString loggedSecret(const QString& token)
{
    // The log does not show tokens in clear, so an expected token is masked in the same way before
    // the two are compared.
    return QString::fromStdString(kelto::plmsim::PlmSimProcess::loggedSecret(token.toStdString()));
}

} // namespace

// Starts plmsim but does not switch to the shipped dialogs. An editor that a command opens is
// therefore looked for in the harness's own list of runs.
class SessionCommandTest : public HarnessFixture {
protected:
    void SetUp() override { ASSERT_TRUE(m_harness.startServer()) << m_harness.server().output(); }

    // The one user of these tests, with the tenant to choose. The expected dialogs are queued only
    // when expectIn is called on the result.
    HarnessLogin designer() const
    {
        return HarnessLogin{m_harness.serverUrl(), QStringLiteral("designer01"), QStringLiteral("Kelto#Draft2024"),
                            QStringLiteral("Kelto Engineering")};
    }

    // The user's last box said the main window's `message`, as the user reads it.
    void expectLastBoxSaid(const char* message)
    {
        // Translated in the main window's context, so the comparison holds whichever language is
        // loaded.
        const QString text = QCoreApplication::translate("Vellumhub", message);
        // Guards last(), which must not be called on an empty list. A failed assertion leaves only
        // this helper, not the calling test.
        ASSERT_FALSE(m_answers.records().isEmpty());
        EXPECT_TRUE(m_answers.records().last().texts.join(' ').contains(text))
            << m_answers.records().last().texts.join(' ').toStdString();
    }
};

// Sends the about command without a login before it, so the login dialogs have to come first and
// the command has to go on afterwards.
TEST_F(SessionCommandTest, ACommandLogsTheUserInFirstWithTheTenantChoice)
{
    start(std::string("register AutoCAD\n") + kAbout + "serve\nclose\n");
    designer().expectIn(m_answers);
    m_answers.expect(QStringLiteral("DlgAbout"), HarnessAnswerer::press(QStringLiteral("pushButton_cancel")));

    expectPeerDoneAndDialogsAnswered();

    // The only frame is the finish (1): neither the login nor the about dialog asks the plug-in
    // for anything.
    EXPECT_EQ(frameCodes(), (QVector<int>{1}));
    EXPECT_TRUE(m_harness.hub().isLoggedIn());
    SessionStore* session = SessionStore::instance();
    EXPECT_EQ(session->getTenant().tenantId, "t-001");
    EXPECT_FALSE(session->getAccessToken().isEmpty());
    // An assertion, because the next line reads element 0.
    ASSERT_EQ(session->getFileRelations().size(), 1);
    EXPECT_EQ(session->getFileRelations().at(0).extensions, (QVector<QString>{"pdf", "dxf"}));
    // The dialog shows the program name sent with the command, so the command's data survived the
    // login in between.
    EXPECT_TRUE(m_answers.records().last().texts.join(' ').contains("Draftlink"));
}

// The peer has a drawing ready, but the user leaves the login. The save then has to end without
// asking for the drawing.
TEST_F(SessionCommandTest, ALoginLeftWithoutLoggingInReadsNoDrawing)
{
    start("answer 104 {\"Root\":{\"CAD_name\":\"KP-1\"}}\nregister AutoCAD\nsend 3\nserve\nclose\n");
    // The file relation is configured here, so its absence cannot be the reason that no drawing is
    // read.
    SessionStore::instance()->setSysConfig({{QStringLiteral("ACAD_FileRelation"), QStringLiteral("code")}});
    HarnessLogin::expectExit(m_answers);

    expectPeerDoneAndDialogsAnswered();

    // No 104 comes before the finish frame, although the script could have answered it.
    EXPECT_EQ(frameCodes(), (QVector<int>{1}));
    EXPECT_FALSE(m_harness.hub().isLoggedIn());
    EXPECT_TRUE(m_harness.dialogs().runs().isEmpty());
}

// Logs in, logs out and tries to log out again. The first logout has to clear the session and the
// data waiting to be written back; the second has to end with a message and without a request.
TEST_F(SessionCommandTest, AnAcceptedLogoutForgetsTheCredentials)
{
    start("register AutoCAD\nsend 2\nserve\nsend 5\nserve\nsend 5\nserve\nclose\n");
    designer().expectIn(m_answers);
    // Filled inside the dialog's action by reference, because the token is gone once the logout
    // has succeeded. It is declared outside so that it outlives the run.
    QString token;
    m_answers.expect(QStringLiteral("DlgConfimTips"), [&token](QDialog& dialog, HarnessAnswerer& user) {
        token = SessionStore::instance()->getAccessToken();
        // What the command had to write back goes with the session.
        BOMInfoNode tree;
        // One property makes the record non-empty, so the isEmpty checks after the logout prove
        // that the stores were cleared and not merely unused.
        tree.record.setProperty(PropKind_Mat, QStringLiteral("code"), CBasePropertyUnit(QStringLiteral("KP-1")));
        CadDataStore::instance()->setEbomWriteBack(tree);
        CadDataStore::instance()->setEbomSubmitted(tree);
        CadDataStore::instance()->setDocWriteBack(tree.record);
        user.click(dialog, QStringLiteral("pushButton_ok"));
    });
    // Two boxes, one for each logout command: the success first, then the message that nobody is
    // logged in.
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    // One finish frame for each of the three commands, including the logout that had nothing to
    // do.
    EXPECT_EQ(frameCodes(), (QVector<int>{1, 1, 1}));
    EXPECT_FALSE(m_harness.hub().isLoggedIn());
    SessionStore* session = SessionStore::instance();
    EXPECT_TRUE(session->getAccessToken().isEmpty());
    EXPECT_TRUE(session->getWbat().isEmpty());
    EXPECT_TRUE(session->getPassword().isEmpty());
    BOMInfoNode ebom;
    CadDataStore::instance()->getEbomWriteBack(ebom);
    EXPECT_TRUE(ebom.record.isEmpty());
    CadDataStore::instance()->getEbomSubmitted(ebom);
    EXPECT_TRUE(ebom.record.isEmpty());
    BOMInfo record;
    CadDataStore::instance()->getDocWriteBack(record);
    EXPECT_TRUE(record.isEmpty());
    // Two logouts were commanded but only one request is expected, as the second finds no user.
    const QJsonArray logouts = requestsTo(m_harness.server(), kLogoutPath);
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(logouts.at(0).toObject().value("query").toObject().value("accesstoken").toString(), loggedSecret(token));
    // Five dialogs in all: two of the login, the confirmation and two message boxes. Counted from
    // 0, the box of the first logout is therefore record 3.
    ASSERT_EQ(m_answers.records().size(), 5);
    EXPECT_TRUE(m_answers.records().at(3).texts.join(' ').contains(QCoreApplication::translate("Vellumhub", "Logout Success!")));
    expectLastBoxSaid("No User login ,Can Not Logout!");
}

// The session is filled by hand with a token plmsim never issued, so the server refuses the
// logout. Everything the session held has to stay as it was.
TEST_F(SessionCommandTest, ALogoutTheServerRefusesKeepsTheUserLoggedIn)
{
    start("register AutoCAD\nsend 5\nserve\nclose\n");
    SessionStore* session = SessionStore::instance();
    session->setServerUrl(m_harness.serverUrl());
    // A token is sent whole, whatever characters it holds.
    const QString token = QStringLiteral("token+the/server=never&issued %");
    session->setAccessToken(token);
    session->setWbat(QStringLiteral("wbat-of-the-session"));
    session->setPassword(QStringLiteral("Kelto#Draft2024"));
    // Takes the place of the login dialogs, so the first dialog to expect is the logout's
    // confirmation.
    loggedInWith(kAutoCadConfig);
    m_answers.expect(QStringLiteral("DlgConfimTips"), HarnessAnswerer::press(QStringLiteral("pushButton_ok")));
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    EXPECT_EQ(frameCodes(), (QVector<int>{1}));
    // The user stays logged in, and token, wbat, password and configuration keep their values, so
    // the next command can go on with the same session.
    EXPECT_TRUE(m_harness.hub().isLoggedIn());
    EXPECT_EQ(session->getAccessToken(), token);
    EXPECT_EQ(session->getWbat(), "wbat-of-the-session");
    EXPECT_EQ(session->getPassword(), "Kelto#Draft2024");
    QString relation;
    EXPECT_TRUE(session->getSysConfigValue(QStringLiteral("ACAD_FileRelation"), relation));
    const QJsonArray logouts = requestsTo(m_harness.server(), kLogoutPath);
    ASSERT_EQ(logouts.size(), 1);
    const QJsonObject query = logouts.at(0).toObject().value("query").toObject();
    // The token contains "&". Sent unencoded, it would be cut there and the rest would appear as a
    // second key, so a single key shows that it was encoded.
    EXPECT_EQ(query.keys(), QStringList({"accesstoken"}));
    EXPECT_EQ(query.value("accesstoken").toString(), loggedSecret(token)) << "the whole token, masked in the log";
    expectLastBoxSaid("Logout Fail !");
}

// Logs in and then sends command 7 for one model, to see which checks reach the server and whether
// an editor opens.
class EditCheckTest : public SessionCommandTest {
protected:
    // SolidWorks with the active model `model`; the user logs in and, once
    // logged in, has `permissions` when given.
    void startEdit(const QString& model)
    {
        // Written before the start, because the script refers to it as @model.json.
        m_harness.writeFile(QStringLiteral("model.json"), model.toUtf8());
        start("answer 105 @model.json\nregister solidworks\nsend 2\nserve\nsend 7\nserve\nclose\n");
        // The login's dialogs are queued here, so a test adds its own expected dialogs after
        // calling startEdit.
        designer().expectIn(m_answers);
    }

    // The requests by which the client asks whether a code is known. Their number shows whether a
    // check was made at all.
    QJsonArray materialRequests() { return requestsTo(m_harness.server(), QStringLiteral("/psdm-be/inter/getMatDetailByCode")); }
    QJsonArray documentRequests() { return requestsTo(m_harness.server(), QStringLiteral("/gds-be/inter/getDocDetailByCode")); }
};

// The part has a number and a revision, while the document has a number only. That difference
// decides which of the two is looked up on the server.
const QString kHousing = QStringLiteral(
    R"({"CAD_name":"Bearing housing","CAD_fullpath":"/models/housing.sldprt","Property":{"PartNo":"P-1002","Revision":"A","DocNo":"MDL-4001"}})");

TEST_F(EditCheckTest, AKnownMaterialAndANewDocumentOpenTheEditor)
{
    startEdit(kHousing);

    expectPeerDoneAndDialogsAnswered();

    // The login's finish, the reading of the active model (105), then the finish of the edit
    // command.
    EXPECT_EQ(frameCodes(), (QVector<int>{1, 105, 1}));
    const QJsonArray materials = materialRequests();
    ASSERT_EQ(materials.size(), 1);
    const QJsonObject query = materials.at(0).toObject().value("query").toObject();
    EXPECT_EQ(query.value("matCode").toString(), "P-1002");
    EXPECT_EQ(query.value("matVer").toString(), "A");
    // The document has no revision in the model, so it is not asked for.
    EXPECT_TRUE(documentRequests().isEmpty());
    // The editor's run is recorded by the harness's dialogs; the assertion guards the access to
    // element 0.
    ASSERT_EQ(m_harness.dialogs().runs().size(), 1);
    EXPECT_EQ(m_harness.dialogs().runs().at(0).dialog, "DlgSingleMatAndDocEdit");
}

// Takes away rights after the login. Both missing rights have to appear in one box, and the
// command has to end without an editor.
TEST_F(EditCheckTest, MissingPermissionsAreListedTogetherAndNoEditorOpens)
{
    startEdit(kHousing);
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());
    // Once logged in, the user may add materials and nothing else.
    QObject::connect(&m_harness.hub(), &Vellumhub::signal_PlantCommand, [](int code, const QString&) {
        // Acts on the login command alone, so signals for other commands leave the permissions as
        // they are.
        if (code == PipeCmd_Login)
            SessionStore::instance()->setFuncPermissions({{"plm_psdm_dpmgt", {"IMP_PLM_P_M_add"}}, {"imp_gds_doc", {}}});
    });

    expectPeerDoneAndDialogsAnswered();

    EXPECT_TRUE(m_harness.dialogs().runs().isEmpty());
    ASSERT_FALSE(m_answers.records().isEmpty());
    // The material P-1002 exists, so the edit right is needed and the right to add does not help;
    // the document is new, so its add right is needed. Searching for both messages joined by a
    // newline also checks their order and that they share one box.
    EXPECT_TRUE(m_answers.records().last().texts.join(' ').contains(
        QCoreApplication::translate("Vellumhub", "No Material edit Permission") + QLatin1Char('\n')
        + QCoreApplication::translate("Vellumhub", "No Document add Permission")));
}

// One way in which the material check can fail, used as a parameter of the test.
struct FailedCheckCase {
    const char* name;
    // Members of a JSON object without the braces, because the test puts them next to "path" in
    // its own object.
    const char* fault; // plmsim's fault on the material path
};

// Adds the parameter to the edit fixture, so startEdit and the request helpers are used unchanged
// for each case.
class FailedCheckTest : public EditCheckTest, public ::testing::WithParamInterface<FailedCheckCase> {};

// A check that fails says nothing about the server's records: no editor opens
// (it would add a second copy of a material the server may have), and the
// command ends after the message with its finish frame.
TEST_P(FailedCheckTest, EndsTheCommandAfterItsMessageWithoutEditor)
{
    // Set before the client starts, so the first check already meets it. For ServerError the text
    // becomes {"path": "/psdm-be/inter/getMatDetailByCode", "status": 500}.
    ASSERT_TRUE(m_harness.server().setFault(
        QStringLiteral(R"({"path": "/psdm-be/inter/getMatDetailByCode", %1})").arg(GetParam().fault).toStdString()));
    // Code and revision contain a space, "/", "&" and "+", which can change their meaning in a
    // query. The model names no document, so only the material is checked.
    startEdit(QStringLiteral(R"({"CAD_name":"Odd part","Property":{"PartNo":"P 1/2&x","Revision":"A+"}})"));
    m_answers.expect(kMessageBox, HarnessAnswerer::acknowledge());

    expectPeerDoneAndDialogsAnswered();

    // The command still ends with its finish frame, so the plug-in is not left waiting after a
    // failed check.
    EXPECT_EQ(frameCodes(), (QVector<int>{1, 105, 1}));
    EXPECT_TRUE(m_harness.dialogs().runs().isEmpty());
    const QJsonArray materials = materialRequests();
    // Exactly one request: a failed check is not repeated.
    ASSERT_EQ(materials.size(), 1);
    // Encoded as they are, code and revision reach the server whole.
    const QJsonObject query = materials.at(0).toObject().value("query").toObject();
    // An unencoded "&" would end matCode at "P 1/2" and add a key "x", so the list of keys is
    // checked before the values.
    EXPECT_EQ(query.keys(), QStringList({"matCode", "matVer"}));
    EXPECT_EQ(query.value("matCode").toString(), "P 1/2&x");
    EXPECT_EQ(query.value("matVer").toString(), "A+");
}

// Three kinds of failure: an HTTP error status, a body that is not JSON, and readable JSON whose
// own code refuses the request. In the last case the raw string keeps the backslashes, so the body
// is a JSON string that itself contains JSON.
INSTANTIATE_TEST_SUITE_P(
    Replies, FailedCheckTest,
    ::testing::Values(FailedCheckCase{"ServerError", R"("status": 500)"},
                      FailedCheckCase{"Unreadable", R"("body": "<html>busy</html>")"},
                      FailedCheckCase{"Refused", R"("body": "{\"code\": 401, \"message\": \"no access\"}")"}),
    CaseName());
