/*
 * Runs the plug-in in a real host process against a scripted client, with registry, runtime
 * folder, installation and drawings all below one temporary folder. A test first prepares the
 * client, module, user and variables, then calls start(), sends lines with run() and ends with
 * finish(). The client's record can be read as frames; the host's events and printed texts are
 * filled in by finish(). The setup methods only store their choices, and start() turns them into
 * the program, arguments and environment.
 */
#include "KeltoPlatform/Draftlink/tests/DraftlinkSession.h"

#include "KeltoPlatform/Draftlink/tests/DraftlinkFixtures.h"
#include "platform/win/RegistryStore.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "testing/TestPaths.h"
#include "testing/pipepeer/PipePeerScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <csignal>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace draftlink::test {
namespace {

constexpr char kUnprivilegedUser[] = "nobody";
constexpr char kSetpriv[] = "/usr/bin/setpriv";

// Gives the folder and everything in it to the user.
void handOver(const std::string& folder, const std::pair<uid_t, gid_t>& user)
{
    namespace fs = std::filesystem;
    // lchown changes a link itself and not its target, so files outside the folder that a link
    // points to keep their owner.
    ASSERT_EQ(::lchown(folder.c_str(), user.first, user.second), 0) << folder;
    // The iterator does not enter linked folders, so the loop made by layOutFolderTree() cannot
    // keep it going.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), user.first, user.second), 0) << entry.path();
}

// Room for a slow start of the stand-in on a busy machine.
constexpr char kOpenTries[] = "500";
// 500 tries at 20 ms apart give the plug-in about 10 seconds to open the link.
constexpr char kOpenIntervalMs[] = "20";
constexpr auto kLineLimit = std::chrono::seconds(60);

} // namespace

// The variables are set in this process too, because the session itself writes the registry that
// the host later reads.
DraftlinkSession::DraftlinkSession()
    : m_environment({{"XDG_RUNTIME_DIR", m_dir.file("runtime")}, {"KELTO_REGISTRY_DIR", m_dir.file("registry")}})
    , m_client(m_dir.file("installation"))
{
    std::filesystem::create_directories(m_dir.file("runtime"));
}

// Ends a host that is still running when a failed assertion leaves the test before finish().
DraftlinkSession::~DraftlinkSession()
{
    m_process.stop();
}

// May also be called while the host runs: a later command then finds the installation through the
// registry.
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

// Puts the module where an installation has it and makes start() load that copy, so it has to run
// before start().
void DraftlinkSession::installModule(bool viewer)
{
    namespace fs = std::filesystem;
    const fs::path plugins = fs::path(m_client.installDir()) / "plugin" / "acad";
    fs::create_directories(plugins / "acad2018");
    m_module = (plugins / "acad2018" / fs::path(KELTO_DRAFTLINK_MODULE).filename()).string();
    fs::copy_file(KELTO_DRAFTLINK_MODULE, m_module, fs::copy_options::overwrite_existing);
    if (viewer) {
        fs::create_directories(plugins / "common" / "writedwg");
        fs::create_symlink(KELTO_FAKEVIEWER_PROGRAM, plugins / "common" / "writedwg" / "Sheetglass");
    }
    setHostVariable("KELTO_FAKEVIEWER_RECORD", viewerRecordPath());
}

// Taken up by start(); a variable added later does not reach a running host.
void DraftlinkSession::setHostVariable(const std::string& name, const std::string& value)
{
    m_hostEnvironment << QString::fromStdString(name + "=" + value);
}

void DraftlinkSession::layOutFolderTree() const
{
    drawing("titled.dxf", "A.dwg");
    drawing("qox_title.dxf", "b_qox.dwg");
    drawing("plain.dxf", "a_plain.dwg");
    drawing("titled.dxf", "noext");
    drawing("style7.dxf", "sub/c_style7.dwg");
    // The link leads from sub back to the top folder, so a scan that follows it would meet the
    // same drawings again and again.
    std::filesystem::create_directory_symlink(m_dir.file("drawings"), m_dir.file("drawings/sub/loop"));
}

// Plays one upload with a single request 104 and returns its reply. Each entry of `open` is "new"
// or a path below the drawings folder, where the file must already lie. With no reply the failure
// is recorded and the text is empty.
std::string DraftlinkSession::uploadReply(const std::string& request, const std::vector<std::string>& open)
{
    installClient("listen\naccept-register AutoCAD\nawait 3\nrequest 104 " + request
                  + "\nsend 1\nawait 5\nsend 1\nwait-closed\n");
    EXPECT_TRUE(start());
    for (const std::string& name : open)
        EXPECT_TRUE(run(name == "new" ? name : "open " + m_dir.file("drawings/" + name))) << name;
    EXPECT_TRUE(run("command qoxuploadtocloud"));
    EXPECT_TRUE(finish()) << m_run.output.toStdString();
    std::vector<std::string> replies;
    for (const ReadFrame& frame : frames()) {
        if (frame.code == 104)
            replies.push_back(frame.text);
    }
    EXPECT_EQ(replies.size(), 1u) << m_client.record();
    return replies.empty() ? std::string() : replies.front();
}

// Only notes the user; start() does the switch. When it returns false, `reason` tells the test why
// it can't run this way here.
bool DraftlinkSession::runUnprivileged(std::string& reason)
{
    const passwd* user = ::getpwnam(kUnprivilegedUser);
    if (!user || user->pw_uid == 0) {
        reason = std::string("there is no unprivileged user ") + kUnprivilegedUser;
        return false;
    }
    if (::access(kSetpriv, X_OK) != 0) {
        reason = std::string("there is no ") + kSetpriv + " to run the host as " + kUnprivilegedUser;
        return false;
    }
    if (::geteuid() != 0) {
        reason = "only root can run the host as another user";
        return false;
    }
    m_user = std::make_pair(user->pw_uid, user->pw_gid);
    std::filesystem::create_directories(m_dir.file("home"));
    // The session's folder is handed to the user at the start, so this home is one the user can
    // write to.
    setHostVariable("HOME", m_dir.file("home"));
    return true;
}

void DraftlinkSession::useStagedHost()
{
    m_hostProgram = QString::fromStdString(kelto::testing::stageDir()) + "/common/platform/bin/acadhost";
}

// The user may have no access to the build folder, so the host, its libraries, the viewer and the
// client's peer are copied into the session's folder and every reference is turned to the copies.
void DraftlinkSession::placeProgramsForUser()
{
    namespace fs = std::filesystem;
    const fs::path programs = m_dir.file("programs");
    fs::create_directories(programs);
    const auto place = [&programs](const fs::path& program) {
        const fs::path copy = programs / program.filename();
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        return copy;
    };
    std::stringstream libraries(KELTO_ACADHOST_LIBRARIES);
    for (std::string library; std::getline(libraries, library, ':');)
        place(library);
    setHostVariable("LD_LIBRARY_PATH", programs.string());
    m_hostProgram = QString::fromStdString(place(m_hostProgram.toStdString()).string());

    const fs::path viewer = fs::path(m_client.installDir()) / "plugin/acad/common/writedwg/Sheetglass";
    if (fs::is_symlink(viewer)) {
        fs::remove(viewer);
        fs::copy_file(KELTO_FAKEVIEWER_PROGRAM, viewer);
    }

    // The stand-in's program names its peer by its path in the build.
    const std::string client = m_client.programPath();
    std::string text = kelto::testing::readFile(client);
    const std::string peer = KELTO_PIPEPEER_PROGRAM;
    const std::size_t at = text.find(peer);
    ASSERT_NE(at, std::string::npos) << client << " does not name " << peer;
    text.replace(at, peer.size(), place(peer).string());
    // Rewriting the file in place keeps its permission bits, so the client's program stays
    // executable.
    std::ofstream(client, std::ios::binary | std::ios::trunc) << text;
}

bool DraftlinkSession::start()
{
    // The events are parsed from standard output, which error text would otherwise break up.
    m_process.keepErrorOutputApart();
    if (m_user)
        placeProgramsForUser();
    const QStringList environment = QStringList{
        QString::fromStdString(std::string(CCadPipeClient::kOpenTriesVariable) + "=" + kOpenTries),
        QString::fromStdString(std::string(CCadPipeClient::kOpenIntervalVariable) + "=" + kOpenIntervalMs)}
        + m_hostEnvironment;
    QString program = m_hostProgram;
    QStringList arguments{"--module", QString::fromStdString(m_module), "-"};
    if (m_user) {
        // Has to follow placeProgramsForUser(), so that the copies change owner as well.
        handOver(m_dir.path(), *m_user);
        arguments = QStringList{QString("--reuid=%1").arg(m_user->first), QString("--regid=%1").arg(m_user->second),
                                "--clear-groups", "--", program}
            + arguments;
        program = kSetpriv;
    }
    if (!m_process.start(program, arguments, environment))
        return false;
    // setpriv replaces itself with the host, so this is the host's own process id with or without
    // another user.
    m_hostPid = m_process.pid();
    return true;
}

bool DraftlinkSession::send(const std::string& line)
{
    // Must keep step with the host's count of lines, since run() finds its answer by this number.
    ++m_lines;
    return m_process.writeInput(QByteArray::fromStdString(line + "\n"));
}

bool DraftlinkSession::kill()
{
    return ::kill(static_cast<pid_t>(m_hostPid), SIGKILL) == 0 && m_process.waitForExit(kLineLimit);
}

bool DraftlinkSession::run(const std::string& line)
{
    if (!send(line))
        return false;
    const QString ack = QStringLiteral("\"event\":\"ack\",\"line\":%1,").arg(m_lines);
    if (!m_process.waitForOutput(ack, kLineLimit))
        return false;
    return m_process.output().contains(ack + "\"ok\":true");
}

// Quits the host, waits for its end and only then parses the output, so the events are complete.
// They are filled in even when the result is false, which a failed quit, a crash or a reported
// fault brings about.
bool DraftlinkSession::finish()
{
    const bool quit = run("quit");
    m_process.closeInput();
    const bool ended = m_process.waitForExit(kLineLimit);
    m_run.exitCode = m_process.exitCode();
    m_run.crashed = !ended || m_process.exitStatus() != QProcess::NormalExit;
    m_run.output = m_process.output();
    m_run.events = kelto::testing::HostRun::eventsOf(m_run.output);
    return quit && ended && !m_run.crashed && m_run.faults().isEmpty();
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
        // Takes just the one space after the length, so spaces at the start of the text itself
        // survive. A frame without text stays empty.
        if (words.get() == ' ')
            std::getline(words, text);
        // A text that can't be unescaped gets a marker instead of being dropped, so the number and
        // order of frames remain right.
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

// Compares whole texts, so a line break the plug-in prints in front belongs in `text` as well.
bool DraftlinkSession::hasPrinted(const std::string& text) const
{
    const std::vector<std::string> texts = printed();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace draftlink::test
