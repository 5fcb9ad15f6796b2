#include "KeltoPlatform/Draftlink/tests/DraftlinkSession.h"

#include "KeltoPlatform/Draftlink/tests/DraftlinkFixtures.h"
#include "platform/win/RegistryStore.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace draftlink::test {
namespace {

// Room for a slow start of the stand-in on a busy machine.
constexpr char kOpenTries[] = "500";
constexpr char kOpenIntervalMs[] = "20";
constexpr auto kLineLimit = std::chrono::seconds(60);

} // namespace

DraftlinkSession::DraftlinkSession()
    : m_environment({{"XDG_RUNTIME_DIR", m_dir.file("runtime")}, {"KELTO_REGISTRY_DIR", m_dir.file("registry")}})
    , m_client(m_dir.file("installation"))
{
    std::filesystem::create_directories(m_dir.file("runtime"));
}

DraftlinkSession::~DraftlinkSession()
{
    m_process.stop();
}

void DraftlinkSession::installClient(const std::string& peerScript)
{
    std::string error;
    ASSERT_TRUE(m_client.install(peerScript, &error)) << error;
    setInstallDir(m_client.installDir());
}

void DraftlinkSession::setInstallDir(const std::string& folder)
{
    ASSERT_EQ(kelto::win::RegistryStore().setValue(kelto::win::RegistryRoot::LocalMachine,
                                                   CCadPipeClient::kPlatformKey, CCadPipeClient::kInstallDirValue,
                                                   folder),
              kelto::win::RegistryStatus::Ok);
}

std::string DraftlinkSession::drawing(const std::string& fixture, const std::string& relative) const
{
    const std::string path = m_dir.file("drawings/" + relative);
    copyFixture(fixture, path);
    return path;
}

bool DraftlinkSession::start()
{
    m_process.keepErrorOutputApart();
    const QStringList environment{
        QString::fromStdString(std::string(CCadPipeClient::kOpenTriesVariable) + "=" + kOpenTries),
        QString::fromStdString(std::string(CCadPipeClient::kOpenIntervalVariable) + "=" + kOpenIntervalMs)};
    if (!m_process.start(KELTO_ACADHOST_PROGRAM, {"--module", KELTO_DRAFTLINK_MODULE, "-"}, environment))
        return false;
    m_hostPid = m_process.pid();
    return true;
}

bool DraftlinkSession::run(const std::string& line)
{
    ++m_lines;
    if (!m_process.writeInput(QByteArray::fromStdString(line + "\n")))
        return false;
    const QString ack = QStringLiteral("\"event\":\"ack\",\"line\":%1,").arg(m_lines);
    if (!m_process.waitForOutput(ack, kLineLimit))
        return false;
    return m_process.output().contains(ack + "\"ok\":true");
}

bool DraftlinkSession::finish()
{
    const bool quit = run("quit");
    m_process.closeInput();
    const bool ended = m_process.waitForExit(kLineLimit);
    m_run.exitCode = m_process.exitCode();
    m_run.crashed = !ended || m_process.exitStatus() != QProcess::NormalExit;
    m_run.output = m_process.output();
    m_run.events = kelto::testing::HostRun::eventsOf(m_run.output);
    return quit && ended && !m_run.crashed;
}

std::vector<ReadFrame> DraftlinkSession::frames() const
{
    std::vector<ReadFrame> frames;
    std::istringstream lines(m_client.record());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        ReadFrame frame;
        int flag = 0;
        int length = 0;
        words >> frame.code >> flag >> length;
        std::string text;
        if (words.get() == ' ')
            std::getline(words, text);
        frame.text = PipePeerScript::unescape(text).value_or("<bad escape>");
        frames.push_back(frame);
    }
    return frames;
}

std::vector<std::string> DraftlinkSession::printed() const
{
    std::vector<std::string> lines;
    for (const QJsonObject& event : m_run.events) {
        if (event.value("event") == "print")
            lines.push_back(event.value("text").toString().toStdString());
    }
    return lines;
}

} // namespace draftlink::test
