// The plug-ins' link against the real client: a CAD program played by
// cadlink_probe starts the staged Vellumhub from a copy of the staged tree,
// found through the registry, and registers with it.
#include "platform/win/Process.h"
#include "platform/win/RegistryStore.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "testing/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

using kelto::testing::HelperProcess;
using kelto::testing::waitUntil;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Upper bound for each single wait here, not for a whole test.
constexpr auto kLimit = 30s;

// Three processes take part: the test writes lines to the probe, the probe starts the client and
// talks to it, and the test judges the client from outside by its pid, its exit code as the probe
// reports it, and its log.
class RealClientLinkTest : public ::testing::Test {
protected:
    // The probe starts last because its environment points at the folders and the registry value
    // prepared before it. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_EQ(kelto::testing::copyStagedPrograms(m_folder.file("tree")), "");
        fs::create_directories(logFolder());
        fs::create_directories(m_folder.file("runtime"));
        // The store writes to the same directory that the probe receives as KELTO_REGISTRY_DIR, so
        // the lookup leads to the copied tree and not to an installation on the machine.
        ASSERT_EQ(kelto::win::RegistryStore(m_folder.file("registry"))
                      .setValue(kelto::win::RegistryRoot::LocalMachine, CCadPipeClient::kPlatformKey,
                                CCadPipeClient::kInstallDirValue, m_folder.file("tree/common/platform")),
                  kelto::win::RegistryStatus::Ok);
        const auto path = [this](const char* relative) { return QString::fromStdString(m_folder.file(relative)); };
        ASSERT_TRUE(m_cad.start(QStringLiteral(KELTO_CADLINK_PROBE), {QStringLiteral("AutoCAD")},
                                {QStringLiteral("XDG_RUNTIME_DIR=") + path("runtime"),
                                 QStringLiteral("KELTO_REGISTRY_DIR=") + path("registry"),
                                 QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                                 QStringLiteral("KELTO_CAD_WATCH_INTERVAL_MS=100"),
                                 QString::fromLatin1(CCadPipeClient::kOpenTriesVariable) + QStringLiteral("=600"),
                                 QString::fromLatin1(CCadPipeClient::kOpenIntervalVariable) + QStringLiteral("=50")},
                                QString::fromStdString(m_folder.path())));
    }

    void TearDown() override
    {
        // Zero means that no client was connected. Otherwise this ends a client that outlived its
        // test, for example after a failed check.
        if (m_client > 0 && kelto::win::isProcessAlive(m_client))
            kelto::win::terminateProcess(m_client);
    }

    std::string logFolder() const { return m_folder.file("tree/common/platform/bin/Log"); }

    // Sends one line to the probe and waits for an answer that starts with `expected`.
    QString ask(const QString& line, const QString& expected)
    {
        // The probe's output only grows, so remembering its length separates this answer from
        // earlier ones.
        const int before = m_cad.output().size();
        EXPECT_TRUE(m_cad.writeInput((line + QLatin1Char('\n')).toUtf8()));
        // Waiting for the line end keeps a half-arrived answer such as "connected 47" from being
        // read as a complete pid.
        EXPECT_TRUE(waitUntil([&] { return m_cad.output().mid(before).contains(QLatin1Char('\n')); }, kLimit))
            << m_cad.output().toStdString();
        const QString answer = m_cad.output().mid(before).section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(answer.startsWith(expected)) << answer.toStdString();
        // "connected 4711" yields "4711". A refusal such as "not connected: REASON" has failed the
        // check above and yields "ted: REASON", which toInt() turns into 0.
        return answer.mid(expected.size());
    }

    // Starts the client and registers this probe with it.
    void connect()
    {
        m_client = ask(QStringLiteral("connect"), QStringLiteral("connected ")).toInt();
        ASSERT_GT(m_client, 0);
        std::error_code error;
        // The link names the binary that is really running, which proves that the copy was
        // started. With the error code argument an unreadable link gives an empty path and a
        // failed comparison instead of an exception.
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(m_client) + "/exe", error),
                  fs::path(m_folder.file("tree/common/platform/bin/Vellumhub")));
    }

    QString logText() const
    {
        QString text;
        for (const QFileInfo& file : QDir(QString::fromStdString(logFolder())).entryInfoList(QDir::Files)) {
            QFile log(file.absoluteFilePath());
            if (log.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(log.readAll());
        }
        return text;
    }

    bool clientEnded() const
    {
        return waitUntil([&] { return !kelto::win::isProcessAlive(m_client); }, kLimit);
    }

    // Members are destroyed in reverse order, so the helper goes before the folder its programs
    // run from.
    kelto::testing::TempDir m_folder;
    HelperProcess m_cad;
    pid_t m_client = 0;
};

TEST_F(RealClientLinkTest, StartsTheClientRegistersAndEndsItWithCommand6)
{
    connect();
    ask(QStringLiteral("send 6"), QStringLiteral("sent 6"));
    // Waiting for the end comes before reading the log, so the client has finished writing it.
    EXPECT_EQ(ask(QStringLiteral("wait-end 30000"), QStringLiteral("ended ")), QStringLiteral("0"));
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("plug-in registered: AutoCAD, CAD process %1").arg(m_cad.pid())))
        << log.toStdString();
    // This text marks the end by command; the other test demands its absence.
    EXPECT_TRUE(log.contains(QStringLiteral("ProcessCADClose")));
    EXPECT_FALSE(m_cad.output().contains(QStringLiteral("notice:")));
}

// Only the CAD process vanishes (a child of it keeps the pipes open): the
// client's watch of the registered process ends it.
TEST_F(RealClientLinkTest, TheClientEndsThroughItsWatchWhenTheCadProgramIsGone)
{
    connect();
    const pid_t holder = ask(QStringLiteral("hold-pipes"), QStringLiteral("holder ")).toInt();
    // A failed fork is reported as -1, and kill() with -1 or 0 would signal many processes instead
    // of one.
    ASSERT_GT(holder, 0);
    m_cad.stop();
    // The holder may be killed only after this wait, since closed pipes could give the client
    // another reason to end. The check is not fatal, so the kill is reached even when it fails.
    EXPECT_TRUE(clientEnded());
    ::kill(holder, SIGKILL);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("slot_CheckCADPidAvailable"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("ProcessCADClose"))) << log.toStdString();
}

} // namespace
