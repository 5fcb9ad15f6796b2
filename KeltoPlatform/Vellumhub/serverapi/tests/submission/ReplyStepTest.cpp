// One server call the way every window makes it, against plmsim: the
// overlay reached only through WaitOverlay, and the reply's three checks.
#include "foundation/CFuncQHttps.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/ReplyStep.h"
#include "serverapi/ServerCall.h"
#include "serverapi/WaitOverlay.h"
#include "testing/TableRow.h"
#include "testsupport/ScriptedAnswerer.h"

#include <QJsonDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include "CFuncQHttpsFixture.h"

namespace {

using kelto::testing::operator<<;

const QString kDefaultsPath = QStringLiteral("/gds-be/inter/getDocInitData");

// What the step asked of the overlay, in order: "begin <blocking> <window>" and "end".
class RecordingOverlay : public WaitOverlay {
public:
    // The window pointer is kept only for comparison: beginWait turns it into "window" or "other",
    // so a wait laid over the wrong widget shows in the recorded text.
    explicit RecordingOverlay(const QWidget* window) : m_window(window) {}

    void beginWait(QWidget* window, bool blocking) override
    {
        // The flag prints as 0 or 1, so a wait that does not block on the expected window reads
        // "begin 0 window".
        calls << QStringLiteral("begin %1 %2").arg(blocking).arg(window == m_window ? "window" : "other");
    }
    void endWait() override { calls << QStringLiteral("end"); }

    QStringList calls;

private:
    const QWidget* m_window;
};

// One row serves both tests, so the synchronous and the asynchronous path must reach the same
// verdict and notice for the same reply.
struct ReplyCase {
    std::string name;
    int status;       // 0: plmsim's own reply
    QString body;
    reply_check::Verdict verdict;
    QString notice;   // the message shown; empty for none
};

class ReplyStepTest : public transport_tests::PlmServerTest, public ::testing::WithParamInterface<ReplyCase> {
protected:
    void SetUp() override
    {
        PlmServerTest::SetUp();
        logIn();
        const ReplyCase& row = GetParam();
        if (row.status != 0) {
            // The fault is asked for once, which leaves the second request of the asynchronous
            // test to plmsim's own reply.
            const QJsonObject fault{{"path", kDefaultsPath}, {"status", row.status}, {"body", row.body}, {"times", 1}};
            ASSERT_TRUE(m_server.setFault(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString()));
        }
        // The click is queued before the call because the notice comes up while the step is still
        // handling the reply, when the test body cannot act.
        if (!row.notice.isEmpty())
            m_answers.push(ScriptedAnswerer::click(QStringLiteral("pushButton_cancel")));
    }

    reply_check::Reading reading()
    {
        return {m_processer, &CFuncHttpsDataProcesser::analyzeDocInitData, m_processer.docInitDataCode,
                m_processer.docInitDataMessage};
    }

    void expectNotice()
    {
        // A row without a notice also checks something: a window that comes up unasked leaves a
        // record and fails the test.
        if (GetParam().notice.isEmpty()) {
            EXPECT_TRUE(m_answers.records().isEmpty());
            return;
        }
        // The assertion ends the helper on a wrong count, so that at(0) below is not reached with
        // an empty list.
        ASSERT_EQ(m_answers.records().size(), 1);
        EXPECT_TRUE(m_answers.records().at(0).texts.join(" ").contains(GetParam().notice))
            << m_answers.records().at(0).texts.join(" | ").toStdString();
    }

    ScriptedAnswerer m_answers;
    QWidget m_window;
    RecordingOverlay m_overlay{&m_window};
    CFuncQHttps m_https{nullptr};
    CFuncHttpsDataProcesser m_processer;
    // Declared last because members are built in declaration order and the step takes the
    // transport, the window and the overlay.
    ReplyStep m_step{m_https, &m_window, m_overlay};
};

TEST_P(ReplyStepTest, ASynchronousCallCoversTheWindowAndJudgesTheReply)
{
    EXPECT_EQ(m_step.get(server_call::url(kDefaultsPath), reading()), GetParam().verdict);

    EXPECT_EQ(m_overlay.calls, (QStringList{"begin 0 window", "end"}));
    expectNotice();
    EXPECT_EQ(requestsTo(kDefaultsPath).size(), 1);
    // A row with status 0 has no body to compare, since the reply then comes from plmsim.
    if (GetParam().status != 0)
        EXPECT_EQ(m_step.reply(), GetParam().body);
}

TEST_P(ReplyStepTest, AnAsynchronousReplyIsTakenOnceAndEndsTheWait)
{
    QObject receiver;
    int taken = 0;
    // This start value equals the expectation of the "Usable" row, so there it is the count in
    // `taken` that proves the reply was judged.
    reply_check::Verdict verdict = reply_check::Verdict::Usable;
    QObject::connect(&m_https, &CFuncQHttps::sig_RequesResult, &receiver, [&](int status, const QString& reply) {
        ++taken;
        verdict = m_step.take(&receiver, reading(), status, reply);
    });
    // Connected after the lambda: Qt calls slots in connection order, so once the spy has counted
    // a result the lambda has had it too.
    QSignalSpy results(&m_https, &CFuncQHttps::sig_RequesResult);
    m_https.getAsync(server_call::url(kDefaultsPath));
    m_step.await();
    ASSERT_TRUE(waitForResults(results, 1));

    EXPECT_EQ(taken, 1);
    EXPECT_EQ(verdict, GetParam().verdict);
    EXPECT_EQ(m_overlay.calls, (QStringList{"begin 1 window", "end"}));
    expectNotice();

    // The receiver no longer hears the transport.
    m_https.getAsync(server_call::url(kDefaultsPath));
    // The spy is not cleared, so the second reply makes the total 2. As the spy did hear it,
    // `taken` staying at 1 shows that only the receiver was disconnected.
    ASSERT_TRUE(waitForResults(results, 2));
    EXPECT_EQ(taken, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyStepTest,
    ::testing::Values(ReplyCase{"Usable", 0, {}, reply_check::Verdict::Usable, {}},
                      ReplyCase{"RequestFailed", 500, "", reply_check::Verdict::RequestFailed, "Request Error :"},
                      ReplyCase{"Unreadable", 200, "not json", reply_check::Verdict::Unreadable, "Analysis  Error !"},
                      ReplyCase{"Refused", 200, R"({"code":500,"message":"form busy"})",
                                reply_check::Verdict::Refused, "form busy"}),
    kelto::testing::CaseName());

} // namespace
