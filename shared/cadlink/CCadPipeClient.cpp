/*
 * Starts the client process, links to it over named pipes and runs the plug-in's commands as an
 * exchange of frames. The process id from startPlatform names the plant pipe and is compared with
 * the pipe's peer, so the start has to come before linkToPlatform. runCommand does not link by
 * itself: a caller uses connect or ensureConnected first. It then writes one frame and stays in
 * receiveLoop, where the handler may answer through sendCommand, until the finish code arrives. A
 * failed read or write closes both pipes through dropLink, and that closed state is what makes
 * linkToRunningPlatform link again.
 */
#include "shared/cadlink/CCadPipeClient.h"

#include "platform/win/Process.h"
#include "platform/win/RegistryStore.h"
#include "shared/pipe/PipeCmdEnum.h"

#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

// A positive whole number from the environment, or `fallback`.
long long environmentNumber(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // The whole text must be a number from 1 to 1000000: "30" is taken, while "30x", "0" and "-5"
    // give the fallback. The upper limit also catches overflow, which strtoll turns into its
    // largest value, and keeps the result within an int for the number of tries.
    return *end == '\0' && value > 0 && value <= 1000000 ? value : fallback;
}

std::string pipeName(const char* base, std::uint32_t pid)
{
    // For the base "pipeplant" and process 4321 this gives \\.\pipe\pipeplant_4321.
    return std::string("\\\\.\\pipe\\") + base + "_" + std::to_string(pid);
}

std::uint32_t ownProcessId()
{
    return static_cast<std::uint32_t>(kelto::win::currentProcessId());
}

} // namespace

CCadPipeClient::CCadPipeClient()
    : m_openTries(static_cast<int>(environmentNumber(kOpenTriesVariable, kDefaultOpenTries))),
      m_openInterval(environmentNumber(kOpenIntervalVariable, kDefaultOpenInterval.count()))
{
}

CCadPipeClient& CCadPipeClient::instance()
{
    // Never destroyed: the link lives as long as the host process.
    static CCadPipeClient* link = new CCadPipeClient;
    return *link;
}

void CCadPipeClient::setOpenRetries(int tries, std::chrono::milliseconds interval)
{
    // With tries of 0 or less, openWithRetries fails without opening anything.
    m_openTries = tries;
    m_openInterval = interval;
}

bool CCadPipeClient::isPlatformAlive(std::uint32_t pid)
{
    // The client started last is judged by its process handle, other processes by their id alone.
    // Before a first successful start the stored id is 0 and the answer is false.
    if (pid == 0 || pid == m_platformPid)
        return m_platformPid != 0 && m_platform.isAlive();
    return kelto::win::isProcessAlive(static_cast<pid_t>(pid));
}

std::string CCadPipeClient::readPlatformInstallDir(std::string* damage)
{
    kelto::win::RegistryData data;
    std::string error;
    const kelto::win::RegistryStatus status = kelto::win::RegistryStore().readValue(
        kelto::win::RegistryRoot::LocalMachine, kPlatformKey, kInstallDirValue, data, &error);
    // A value that is merely missing leaves `damage` untouched, which is how startPlatform tells
    // the two notices apart.
    if (status == kelto::win::RegistryStatus::Failed && damage)
        *damage = error;
    const std::string* folder = std::get_if<std::string>(&data);
    return status == kelto::win::RegistryStatus::Ok && folder ? *folder : std::string();
}

bool CCadPipeClient::startPlatform()
{
    std::string damage;
    const std::string installDir = readPlatformInstallDir(&damage);
    if (installDir.empty()) {
        // The handle and the id are reset together, so that isPlatformAlive does not go on
        // answering for an earlier client.
        m_platform = kelto::win::ProcessHandle();
        m_lastError = damage.empty() ? "no installation folder in the registry" : damage;
        m_platformPid = 0;
    } else {
        m_platformPid = launchPlatformProcess(installDir + kClientProgram);
    }
    if (m_platformPid == 0)
        notify(damage.empty() ? std::string(kStartFailedNotice) : kRegistryUnreadableNotice + damage);
    return m_platformPid != 0;
}

std::uint32_t CCadPipeClient::launchPlatformProcess(const std::string& program)
{
    kelto::win::SpawnOptions options;
    options.quietStreams = true;
    options.handle = &m_platform;
    std::string error;
    const auto pid = kelto::win::spawnProcess({program}, options, &error);
    if (!pid) {
        // The 0 returned below becomes m_platformPid in startPlatform, which also shows the
        // notice.
        m_platform = kelto::win::ProcessHandle();
        m_lastError = error;
        return 0;
    }
    return static_cast<std::uint32_t>(*pid);
}

bool CCadPipeClient::connect()
{
    // A new client is started even when an earlier one still runs; ensureConnected is the call
    // that checks for that first.
    closePipes();
    return startPlatform() && linkToPlatform();
}

bool CCadPipeClient::ensureConnected()
{
    if (linkToRunningPlatform())
        return true;
    // A client that ends on a broken link (as Vellumhub does) is replaced;
    // one still running that turned the link down is not.
    if (isPlatformAlive())
        return false;
    return connect();
}

bool CCadPipeClient::linkToRunningPlatform()
{
    if (!isPlatformAlive())
        return false;
    if (m_plantPipe.isOpen())
        return true;
    closePipes();
    return linkToPlatform();
}

bool CCadPipeClient::linkToPlatform()
{
    if (!openWithRetries(m_plantPipe, pipeName("pipeplant", m_platformPid), [this] { return plantPipeHeldByPlatform(); }))
        return false;
    std::string error;
    // The registration text reads, for example, "AutoCAD;5120", with the host's own process id
    // after the semicolon. The client's id is used for the plant pipe, the host's for the cad
    // pipe.
    if (!sendCommand(PipeCmd_ConnectInfo, error, m_cadName + ";" + std::to_string(ownProcessId()))) {
        // An unregistered pipe must not pass for a link at the next command.
        closePipes();
        return false;
    }
    // The client needs the cad pipe for nothing; whether it opens is not looked at.
    openWithRetries(m_cadPipe, pipeName("pipecad", ownProcessId()), [] { return true; });
    return true;
}

bool CCadPipeClient::plantPipeHeldByPlatform()
{
    // The pipe admits no peer of another user, so the process is what is left to check.
    const auto peer = m_plantPipe.peerIdentity();
    // A peer whose identity cannot be read is refused as well, and appears as "?" in the error
    // text.
    if (peer && static_cast<std::uint32_t>(peer->processId) == m_platformPid)
        return true;
    m_lastError = "the plant pipe is held by process " + (peer ? std::to_string(peer->processId) : "?")
        + ", not by the started client " + std::to_string(m_platformPid);
    return false;
}

bool CCadPipeClient::openWithRetries(CDraxelPipe& pipe, const std::string& name,
                                     const std::function<bool()>& accepted)
{
    pipe.setPipeName(name);
    // A refused peer is the most telling reason, whatever the later tries met.
    std::string refusal;
    for (int attempt = 0; attempt < m_openTries; ++attempt) {
        // There is no wait before the first try, so the default 30 tries sleep 29 times, 8.7
        // seconds in all.
        if (attempt > 0)
            std::this_thread::sleep_for(m_openInterval);
        std::string error;
        if (!pipe.openClient(error)) {
            m_lastError = error;
            continue;
        }
        // The check runs on the open pipe, because the peer can only be identified once connected.
        if (accepted())
            return true;
        // The check has just put its reason into m_lastError, and a later failed open would
        // overwrite it. If try 1 is refused and the others find no pipe, the refusal is still what
        // gets reported.
        refusal = m_lastError;
        pipe.closePipe();
    }
    if (!refusal.empty())
        m_lastError = refusal;
    return false;
}

bool CCadPipeClient::sendCommand(int command, std::string& error, const std::string& text)
{
    if (m_plantPipe.writeMessage(command, 0, text, error))
        return true;
    dropLink(error);
    return false;
}

bool CCadPipeClient::receiveLoop()
{
    for (;;) {
        // A fresh request for each frame keeps the text or error of the previous one from reaching
        // the handler.
        PipeRequest request;
        if (!m_plantPipe.readMessage(request.command, request.flag, request.length, request.text, request.error)) {
            dropLink(request.error);
            return false;
        }
        // The handler also sees the finish frame, since the code is tested only afterwards.
        // Without a handler, frames are read and dropped unanswered.
        if (m_handler)
            m_handler(*this, request);
        if (request.command == PipeCmd_Finish)
            return true;
    }
}

bool CCadPipeClient::runCommand(int command, const std::string& text)
{
    std::string error;
    // When the write fails nothing is read, since sendCommand has already closed the link.
    // Otherwise the call blocks until the exchange ends.
    return sendCommand(command, error, text) && receiveLoop();
}

void CCadPipeClient::quit()
{
    if (!isPlatformAlive()) {
        std::string error;
        sendCommand(PipeCmd_CadClose, error);
    }
    // The client's id and handle are kept, so linkToRunningPlatform can still link to a client
    // that goes on running.
    closePipes();
}

void CCadPipeClient::closeIfPlatformGone()
{
    if (!isPlatformAlive())
        quit();
}

void CCadPipeClient::dropLink(const std::string& error)
{
    m_lastError = error;
    closePipes();
}

void CCadPipeClient::closePipes()
{
    m_plantPipe.closePipe();
    m_cadPipe.closePipe();
}

void CCadPipeClient::notify(const std::string& message) const
{
    // Without a notice function the message goes to standard error, so a failed start still leaves
    // a trace.
    if (m_notice)
        m_notice(message);
    else
        std::cerr << message << std::endl;
}
