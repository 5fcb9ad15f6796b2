// The staged Vellumhub program as a plug-in meets it: started with no
// arguments, driven by pipepeer over the real pipe, watched from outside.
// Each test runs its own copy of the staged tree, so the program's "Log"
// folder (logs and crash dumps) is the test's own.
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using kelto::testing::HelperProcess;
using kelto::testing::TempDir;
using kelto::testing::waitUntil;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The watch period the tests give the program, and how long they wait for an end.
constexpr char kWatchInterval[] = "KELTO_CAD_WATCH_INTERVAL_MS=100";
constexpr auto kEndLimit = 20s;

class VellumhubProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string error = kelto::testing::copyStagedPrograms(m_folder.file("tree"));
        ASSERT_EQ(error, "");
        fs::create_directories(logFolder().toStdString());
        fs::create_directories(m_folder.file("runtime"));
        ASSERT_TRUE(m_cad.start(QStringLiteral("sleep"), {QStringLiteral("600")}));
    }

    QString programFolder() const { return QString::fromStdString(m_folder.file("tree/common/platform/bin")); }
    QString logFolder() const { return programFolder() + QStringLiteral("/Log"); }
    QString pipeFolder() const { return QString::fromStdString(m_folder.file("runtime/KeltoPlatform")); }

    // The program reads no command line; `arguments` must change nothing.
    void startClient(const QStringList& arguments = {})
    {
        ASSERT_TRUE(m_client.start(programFolder() + QStringLiteral("/Vellumhub"), arguments,
                                   {QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(m_folder.file("runtime")),
                                    QStringLiteral("QT_QPA_PLATFORM=offscreen"), QString::fromLatin1(kWatchInterval)},
                                   QString::fromStdString(m_folder.path())));
    }

    // Starts the client and, once its plant pipe exists, pipepeer with
    // `script`, in which CADPID stands for the process the test plays the CAD
    // program with. A script may shorten the peer's retries for a pipe that
    // never opens; a slow start of the client must not use them up.
    void startLink(QString script, const QStringList& arguments = {})
    {
        startClient(arguments);
        ASSERT_TRUE(plantPipeCreated()) << m_client.output().toStdString();
        script.replace(QStringLiteral("CADPID"), QString::number(m_cad.pid()));
        const std::string path = m_folder.write("plugin.txt", "retries 1000 10\n" + script.toStdString());
        ASSERT_TRUE(m_peer.start(QStringLiteral(KELTO_PIPEPEER_PROGRAM),
                                 {QStringLiteral("--script"), QString::fromStdString(path), QStringLiteral("--client-pid"),
                                  QString::number(m_client.pid())},
                                 {QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(m_folder.file("runtime"))}));
    }

    ::testing::AssertionResult clientEndedWith(int code)
    {
        if (!m_client.waitForExit(kEndLimit))
            return ::testing::AssertionFailure() << "the client did not end; it said:\n"
                                                 << m_client.output().toStdString();
        if (m_client.exitStatus() != QProcess::NormalExit || m_client.exitCode() != code)
            return ::testing::AssertionFailure() << "the client ended with " << m_client.exitCode() << "; it said:\n"
                                                 << m_client.output().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Every log file of the run; complete once the program has ended.
    QString logText() const
    {
        QString text;
        for (const QFileInfo& file : QDir(logFolder()).entryInfoList(QDir::Files)) {
            QFile log(file.absoluteFilePath());
            if (log.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(log.readAll());
        }
        return text;
    }

    // The program has created its plant pipe: start-up, the crash filter included, is done.
    bool plantPipeCreated() const
    {
        // A socket is a system entry for QDir.
        return waitUntil(
            [&] { return !QDir(pipeFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); },
            kEndLimit);
    }

    // The program ended normally, and it was the CAD watch that ended it.
    void expectEndedByTheWatch()
    {
        ASSERT_TRUE(clientEndedWith(0));
        const QString log = logText();
        EXPECT_TRUE(log.contains(QStringLiteral("slot_CheckCADPidAvailable"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("ProcessCADClose")));
    }

    // Starts the program, lets it crash once it is up and expects an error code.
    void crashClient()
    {
        startClient();
        ASSERT_TRUE(plantPipeCreated());
        ::kill(static_cast<pid_t>(m_client.pid()), SIGSEGV);
        ASSERT_TRUE(m_client.waitForExit(kEndLimit));
        EXPECT_EQ(m_client.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(m_client.exitCode(), 0);
    }

    QStringList dumps() const
    {
        return QDir(logFolder()).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    }

    TempDir m_folder;
    HelperProcess m_cad;
    HelperProcess m_client;
    HelperProcess m_peer;
};

class VellumhubRegistrationTest : public VellumhubProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VellumhubRegistrationTest, RegistersTheCadProgramAndEndsOnCommand6)
{
    const QString cadType = QString::fromLatin1(GetParam());
    startLink(QStringLiteral("register %1 CADPID\nsend 6\nwait-closed\n").arg(cadType),
              {QStringLiteral("--no-such-option"), QStringLiteral("drawing.dwg")});

    ASSERT_TRUE(clientEndedWith(0));
    ASSERT_TRUE(m_peer.waitForExit());
    EXPECT_EQ(m_peer.exitCode(), 0) << m_peer.output().toStdString();
    EXPECT_FALSE(m_peer.output().contains(QStringLiteral("cad pipe not opened"))) << m_peer.output().toStdString();
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("plug-in registered: %1, CAD process %2").arg(cadType).arg(m_cad.pid())))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ProcessCADClose")));
    EXPECT_TRUE(log.contains(QStringLiteral("Stop Running")));
}

INSTANTIATE_TEST_SUITE_P(CadPrograms, VellumhubRegistrationTest, ::testing::Values("AutoCAD", "solidworks"));

TEST_F(VellumhubProgramTest, AProcessIdThatIsNotDecimalRegistersNothing)
{
    startLink(QStringLiteral("retries 100 20\nregister AutoCAD 12ab\nsend 6\nwait-closed\n"));

    ASSERT_TRUE(clientEndedWith(0));
    ASSERT_TRUE(m_peer.waitForExit());
    EXPECT_TRUE(m_peer.output().contains(QStringLiteral("cad pipe not opened"))) << m_peer.output().toStdString();
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("registration refused"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("plug-in registered")));
}

// A registration for a CAD type that has no controller registers nothing (no
// cad pipe, no watch); the plug-in's next, valid one is the registration.
TEST_F(VellumhubProgramTest, ARegistrationOfAnUnknownCadTypeRegistersNothing)
{
    startLink(QStringLiteral("retries 50 10\nregister autocad CADPID\n"
                             "retries 1000 10\nregister AutoCAD CADPID\nsend 6\nwait-closed\n"));

    ASSERT_TRUE(clientEndedWith(0));
    ASSERT_TRUE(m_peer.waitForExit());
    EXPECT_EQ(m_peer.exitCode(), 0) << m_peer.output().toStdString();
    EXPECT_EQ(m_peer.output().count(QStringLiteral("cad pipe not opened")), 1) << m_peer.output().toStdString();
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("registration refused: no CAD program of the type \"autocad\"")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("plug-in registered: autocad"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("plug-in registered: AutoCAD, CAD process %1").arg(m_cad.pid())));
}

TEST_F(VellumhubProgramTest, ALostLinkEndsTheProgram)
{
    startLink(QStringLiteral("register AutoCAD CADPID\nclose\n"));

    ASSERT_TRUE(clientEndedWith(0));
    EXPECT_TRUE(logText().contains(QStringLiteral("ProcessCADClose")));
}

TEST_F(VellumhubProgramTest, TheProgramEndsWhenTheCadProcessVanishes)
{
    startLink(QStringLiteral("register AutoCAD CADPID\nwait-closed\n"));

    m_cad.stop();

    expectEndedByTheWatch();
}

// The plug-in's command leaves the reader paused and a modal window open;
// the plug-in then goes away without a word, so only the watch can end the program.
TEST_F(VellumhubProgramTest, APeerGoneMidCommandEndsThroughTheWatchOnceTheCadProcessEnds)
{
    startLink(QStringLiteral("register AutoCAD CADPID\nsend 5\nclose\n"));
    ASSERT_TRUE(m_peer.waitForExit());
    ASSERT_EQ(m_peer.exitCode(), 0) << m_peer.output().toStdString();
    EXPECT_TRUE(m_client.running());

    m_cad.stop();

    expectEndedByTheWatch();
}

TEST_F(VellumhubProgramTest, ACrashWritesADumpIntoTheLogFolderAndEndsWithAnErrorCode)
{
    ASSERT_NO_FATAL_FAILURE(crashClient());

    const QStringList written = dumps();
    ASSERT_EQ(written.size(), 1) << m_client.output().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-\\d{2}_\\d{2}_\\d{2}_\\d{3}\\.dmp$"))
                    .match(written.first())
                    .hasMatch())
        << written.first().toStdString();
    QFile dump(logFolder() + QLatin1Char('/') + written.first());
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("SIGSEGV"));
}

TEST_F(VellumhubProgramTest, WithoutLogFolderACrashNamesTheDumpPathItCouldNotWrite)
{
    fs::remove_all(logFolder().toStdString());

    ASSERT_NO_FATAL_FAILURE(crashClient());

    const QString expected = QFileInfo(programFolder()).canonicalFilePath() + QStringLiteral("/log/");
    EXPECT_TRUE(m_client.output().contains(expected)) << m_client.output().toStdString();
}

} // namespace
