/*
 * Carries a client test from start to exit: it launches the client with a peer script, waits for
 * registration or completion, and reads back the frames the peer recorded. The steps share
 * m_harness and m_answers and do their own checking, mostly printing the peer's output on failure.
 * Frames are best read after expectPeerDoneAndDialogsAnswered, which waits for the peer.
 */
#include "HarnessFixture.h"

#include "foundation/SessionStore.h"
#include "shell/Vellumhub.h"
#include "testing/WaitUntil.h"

const QMap<QString, QString> HarnessFixture::kAutoCadConfig = {
    {QStringLiteral("ACAD_FileRelation"), QStringLiteral("code;revision")},
    {QStringLiteral("CAD_FileRelation"), QStringLiteral("FileName(pdf[0];dxf[3])")},
};

void HarnessFixture::start(const std::string& script)
{
    // A fatal failure leaves only this function; the calling test goes on unless it checks for it.
    ASSERT_TRUE(m_harness.startClient(script)) << m_harness.peerOutput().toStdString();
}

void HarnessFixture::waitForRegistration()
{
    ASSERT_TRUE(kelto::testing::waitUntil([this] { return m_harness.hub().controller() != nullptr; },
                                          ClientHarness::kPeerLimit))
        << m_harness.peerOutput().toStdString();
}

void HarnessFixture::loggedInWith(const QMap<QString, QString>& sysConfig,
                                  const QMap<QString, QStringList>& permissions)
{
    // The session is filled before the login slot runs, so the slot already finds these values
    // there.
    SessionStore::instance()->setSysConfig(sysConfig);
    SessionStore::instance()->setFuncPermissions(permissions);
    m_harness.hub().slot_LoginSucess();
}

void HarnessFixture::expectPeerDoneAndDialogsAnswered()
{
    EXPECT_TRUE(m_harness.waitForPeer()) << m_harness.peerOutput().toStdString();
    QStringList dialogs;
    for (const HarnessAnswerer::Record& record : m_answers.records())
        dialogs.append(record.dialogClass + QStringLiteral(": ") + record.texts.join(QStringLiteral(" | ")));
    EXPECT_TRUE(m_answers.failures().isEmpty()) << m_answers.failures().join(QLatin1Char('\n')).toStdString()
                                                << "\ndialogs:\n" << dialogs.join(QLatin1Char('\n')).toStdString();
    // Catches an expected dialog that never opened.
    EXPECT_EQ(m_answers.pending(), 0);
}

void HarnessFixture::expectClientExit(int code)
{
    EXPECT_TRUE(kelto::testing::waitUntil([this] { return m_harness.exitCode().has_value(); }, ClientHarness::kPeerLimit));
    // After a timeout the optional is empty and compares unequal to any code.
    EXPECT_EQ(m_harness.exitCode(), code);
}

QVector<int> HarnessFixture::frameCodes() const
{
    QVector<int> codes;
    for (const ClientHarness::PeerFrame& frame : m_harness.peerFrames())
        codes.append(frame.code);
    return codes;
}

QString HarnessFixture::frameText(int code) const
{
    for (const ClientHarness::PeerFrame& frame : m_harness.peerFrames()) {
        if (frame.code == code)
            return frame.text;
    }
    // An absent frame and one with empty text look the same to the caller.
    return QString();
}
