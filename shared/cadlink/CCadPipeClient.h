#pragma once
#include "platform/win/ProcessHandle.h"
#include "shared/pipe/CDraxelPipe.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// One frame the client sent a plug-in, as the request handler gets it.
struct PipeRequest {
    int command = 0;
    int flag = 0;
    int length = 0;
    std::string text;
    std::string error; // the endpoint's error text; empty after a good read
};

// A CAD plug-in's link to the client program Vellumhub, one per host
// process (`instance`). It starts the client, registers the CAD program with
// it on the plant pipe, sends the plug-in's user commands and then serves the
// client's requests until the client ends the exchange with code 1.
//
// The client is "bin/Vellumhub" below the platform's installation folder
// (HKLM "SOFTWARE\MerrowKelto\KeltoPlatform" "InstallDir"), started from an
// argument vector at normal priority, with its standard streams on /dev/null.
// The plant pipe is "\\.\pipe\pipeplant_<client pid>", and the link keeps it
// only when the process at its server end is the client it started (the
// pipe itself admits no other user); anything else listening under that
// name is turned away. The cad pipe "\\.\pipe\pipecad_<own pid>" is opened
// after registering and carries nothing.
//
// Each plug-in gives the link its CAD name ("AutoCAD" or "solidworks"), its
// request handler (which answers a request with `sendCommand` of the
// request's code) and the function that shows its notices. Everything runs
// on the host's main thread.
class CCadPipeClient {
public:
    using RequestHandler = std::function<void(CCadPipeClient& link, const PipeRequest& request)>;
    using Notice = std::function<void(const std::string& message)>;

    // How often, and how far apart, each pipe is tried while the client
    // starts; the environment (kOpenTriesVariable, kOpenIntervalVariable) or
    // `setOpenRetries` shortens them for tests.
    static constexpr int kDefaultOpenTries = 30;
    static constexpr std::chrono::milliseconds kDefaultOpenInterval{300};
    static constexpr char kOpenTriesVariable[] = "KELTO_CAD_LINK_OPEN_TRIES";
    static constexpr char kOpenIntervalVariable[] = "KELTO_CAD_LINK_OPEN_INTERVAL_MS";

    static constexpr char kPlatformKey[] = "SOFTWARE\\MerrowKelto\\KeltoPlatform";
    static constexpr char kInstallDirValue[] = "InstallDir";
    static constexpr char kClientProgram[] = "/bin/Vellumhub";
    static constexpr char kStartFailedNotice[] = "exError on CreateProcess()!";
    // Followed by the registry's reason, which names the damaged file.
    static constexpr char kRegistryUnreadableNotice[] = "The client cannot be started: ";

    CCadPipeClient();
    // The host process's link, created on first use and kept for the host's life.
    static CCadPipeClient& instance();

    void setCadName(std::string cadName) { m_cadName = std::move(cadName); }
    void setRequestHandler(RequestHandler handler) { m_handler = std::move(handler); }
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    void setOpenRetries(int tries, std::chrono::milliseconds interval);

    // Whether that client process runs; 0 stands for the one started last.
    bool isPlatformAlive(std::uint32_t pid = 0);
    // The installation folder, empty when the value cannot be read; a
    // registry that cannot be read at all (a damaged file) puts its reason
    // into `damage`.
    static std::string readPlatformInstallDir(std::string* damage = nullptr);
    // Starts a new client and keeps its id (0 when the start failed, after
    // the notice kStartFailedNotice, or kRegistryUnreadableNotice with the
    // reason when the registry could not be read).
    bool startPlatform();
    // Starts a new client and links to it: plant pipe, registration (code
    // 8, "<CAD name>;<own pid>"), cad pipe. Pipes of an earlier link are
    // closed first.
    bool connect();
    // True when the client started last runs and the plant pipe is open.
    // With that client running but no pipe (its start outlasted the tries,
    // or a read or write failed and closed the link), links to it again;
    // with no client running, or one that ended while relinking, connects
    // anew.
    bool ensureConnected();
    // True when the client started last runs and the plant pipe is open,
    // linking to it again when a failed read or write closed the link;
    // never starts a client.
    bool linkToRunningPlatform();
    // Writes one frame (flag 0) on the plant pipe; on failure `error` holds
    // the endpoint's error text and both pipes are closed, so that the next
    // command links again instead of writing into a broken link.
    bool sendCommand(int command, std::string& error, const std::string& text = {});
    // Hands every frame read to the request handler until code 1 (true) or
    // a failed read (false; a malformed frame among them), which closes both
    // pipes as a failed write does.
    bool receiveLoop();
    // One user command: writes it, then serves the client until code 1.
    // False when the link broke on the way; `lastError` says how.
    bool runCommand(int command, const std::string& text = {});
    // Writes code 6 when the client no longer runs, then closes both pipes.
    void quit();
    // Quits only when the client no longer runs.
    void closeIfPlatformGone();

    std::uint32_t platformPid() const { return m_platformPid; }
    // Why the last pipe operation or start failed.
    const std::string& lastError() const { return m_lastError; }

private:
    std::uint32_t launchPlatformProcess(const std::string& program);
    // Opens the plant pipe, registers and opens the cad pipe.
    bool linkToPlatform();
    bool plantPipeHeldByPlatform();
    // Opens `pipe` under `name`, trying as configured, until one that
    // `accepted` approves is open.
    bool openWithRetries(CDraxelPipe& pipe, const std::string& name, const std::function<bool()>& accepted);
    // A failed read or write: the link is broken, whatever its pipe says.
    void dropLink(const std::string& error);
    void closePipes();
    void notify(const std::string& message) const;

    std::string m_cadName;
    RequestHandler m_handler;
    Notice m_notice;
    int m_openTries;
    std::chrono::milliseconds m_openInterval;

    CDraxelPipe m_plantPipe;
    CDraxelPipe m_cadPipe;
    std::uint32_t m_platformPid = 0;
    kelto::win::ProcessHandle m_platform;
    std::string m_lastError;
};
