// A server that answers the login with JSON no parser may descend into
// level by level: the login ends in an analysis error and the client stays up.
#include "LoginDialogFixture.h"

#include "testing/TableRow.h"
#include "testing/WaitUntil.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>

namespace login_tests {
namespace {

using kelto::testing::operator<<;

// One reply the server sends in place of its own, with the test's name for it.
struct HostileReplyCase {
    std::string name;
    QString body;
};

class HostileLoginReplyTest : public LoginDialogTest, public ::testing::WithParamInterface<HostileReplyCase> {};

TEST_P(HostileLoginReplyTest, EndsInAnAnalysisErrorWithTheDialogOpen)
{
    // The body travels as a JSON string, so its brackets are plain text here and building the
    // fault nests nothing. One use only, so a second login would get the server's normal answer.
    const QJsonObject fault{{"path", "/base-be/plm/app/auth/Kog/login"}, {"body", GetParam().body}, {"times", 1}};
    ASSERT_TRUE(m_server.setFault(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString()));
    m_answers->push(closeNotice());
    auto dialog = openLogin();
    QSignalSpy succeeded(dialog.get(), &DlgLoginMain::LoginSucess);
    typeLogin(*dialog, serverUrl(), kUser, kPassword);
    click(*dialog, "pushButton_Ok");
    // Waits for the notice, since a failed login emits no success signal to wait for.
    ASSERT_TRUE(kelto::testing::waitUntil([this] { return notices().size() == 1; }, kFlowLimit));
    EXPECT_TRUE(notices().at(0).contains("Analysis  Error !")) << notices().at(0).toStdString().substr(0, 200);
    EXPECT_EQ(succeeded.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(find<QPushButton>(*dialog, "pushButton_Ok")->isEnabled());
}

// The first body is 1,048,576 brackets that never close; the second is 200,000 characters of
// balanced JSON, so nesting depth alone has to stop it.
INSTANTIATE_TEST_SUITE_P(
    Login, HostileLoginReplyTest,
    ::testing::Values(HostileReplyCase{"AMegabyteOfOpenBrackets", QString(1 << 20, '[')},
                      HostileReplyCase{"BracketsClosed100000Deep", QString(100000, '[') + QString(100000, ']')}),
    kelto::testing::CaseName());

} // namespace
} // namespace login_tests
