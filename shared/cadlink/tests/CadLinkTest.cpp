// The plug-ins' link against a client played by pipepeer in the client role
// (ClientStandIn), started by the link itself as "bin/Vellumhub" of a
// temporary installation.
#include "platform/win/LocalPipe.h"
#include "platform/win/Process.h"
#include "platform/win/RegistryStore.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shared/pipe/PipeFrame.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "testing/pipepeer/ClientStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;
using kelto::testing::waitUntil;
using namespace std::chrono_literals;

// Upper limit for the waits on the peer process, long enough for a busy machine.
constexpr auto kEndLimit = 20s;

// Builds the line expected in the peer's record for one frame: code, flag, size and text. The size
// is that of the whole encoded frame, but 0 for an empty text, so recordLine(3, 0, "") gives "3 0
// 0 " and a line break.
std::string recordLine(int code, int flag, const std::string& text)
{
    std::string frame;
    std::string error;
    PipeFrame::encode(code, flag, text, frame, error);
    return std::to_string(code) + " " + std::to_string(flag) + " " + std::to_string(text.empty() ? 0 : frame.size())
        + " " + text + "\n";
}

// Ended, but not collected by its parent: the id still stands for it.
bool isZombie(std::uint32_t pid)
{
    // An ended process keeps its entry under /proc until its parent collects it, so the entry
    // tells a zombie from a process that is gone altogether.
    return std::filesystem::exists("/proc/" + std::to_string(pid)) && !kelto::win::isProcessAlive(static_cast<pid_t>(pid));
}

// Gives each test a link of its own and a private world around it: runtime folder, registry and
// client installation all lie under one temporary folder. What the link reports is gathered in
// m_notices and m_calls, and what the client read is in record(), so a test drives the link and
// then compares these.
class CadLinkTest : public ::testing::Test {
protected:
    // The two variables for the open tries carry no value here, so that settings from outside do
    // not change the number of tries. m_environment is declared before m_client and m_link and is
    // therefore in place when those are constructed.
    CadLinkTest()
        : m_environment({{"XDG_RUNTIME_DIR", m_folder.file("runtime")},
                         {"KELTO_REGISTRY_DIR", m_folder.file("registry")},
                         {CCadPipeClient::kOpenTriesVariable, std::nullopt},
                         {CCadPipeClient::kOpenIntervalVariable, std::nullopt}})
    {
    }

    void SetUp() override
    {
        std::filesystem::create_directories(m_folder.file("runtime"));
        m_link.setCadName("AutoCAD");
        // Room for a slow start of the peer on a busy machine; tests of the
        // tries themselves set their own.
        m_link.setOpenRetries(500, 20ms);
        m_link.setNotice([this](const std::string& message) { m_notices.push_back(message); });
        // Notes each request as "code:text|", so code 110 without a text becomes "110:|". The
        // order of the notes is the order in which the requests were handled.
        m_link.setRequestHandler([this](CCadPipeClient& link, const PipeRequest& request) {
            m_calls += std::to_string(request.command) + ":" + request.text + "|";
            std::string error;
            // The answer goes out under the request's own code. Code 1, which ends the receive
            // loop, lies below this bound and is noted without being answered.
            if (request.command >= PipeCmd_ReadDrawing)
                link.sendCommand(request.command, error, "Secuss");
        });
    }

    // A test that never quits the link, or that stops at a failed ASSERT, can leave its client
    // running; it is ended here so that it does not outlive the test.
    void TearDown() override
    {
        if (m_link.isPlatformAlive())
            kelto::win::terminateProcess(static_cast<pid_t>(m_link.platformPid()));
    }

    // Installs the client played by pipepeer with `script`; an impostor's
    // pipe is created by a child of the started process.
    void installClient(const std::string& script, bool impostor = false)
    {
        std::string error;
        ASSERT_TRUE(impostor ? m_client.installImpostor(script, &error) : m_client.install(script, &error)) << error;
        // The link finds the program to start through this registry value, so a test has to
        // install its client before it connects.
        setInstallDir(m_client.installDir());
    }

    // Also called directly with a folder that does not exist, to make the start of the program
    // fail.
    void setInstallDir(const std::string& folder)
    {
        ASSERT_EQ(kelto::win::RegistryStore().setValue(kelto::win::RegistryRoot::LocalMachine,
                                                       CCadPipeClient::kPlatformKey, CCadPipeClient::kInstallDirValue,
                                                       folder),
                  kelto::win::RegistryStatus::Ok);
    }

    std::string record() const { return m_client.record(); }
    int starts() const { return m_client.starts(); }
    // The registration that opens the record: code 8 with the CAD name and the id of this test
    // process, in which the link itself runs.
    std::string ownRegistration() const { return recordLine(8, 0, "AutoCAD;" + std::to_string(getpid())); }

    // The client has ended (the link's alive test has not collected it yet).
    bool clientEnded() const
    {
        // Asks the process and not the link, whose own alive test would collect it. The tests read
        // the record after this wait, when the peer can add nothing more.
        return waitUntil([&] { return !kelto::win::isProcessAlive(static_cast<pid_t>(m_link.platformPid())); },
                         kEndLimit);
    }

    // Declared first because m_environment and m_client take their paths from it during
    // construction. Members are destroyed in reverse order, so the link goes before the folder it
    // works in.
    kelto::testing::TempDir m_folder;
    kelto::testing::ScopedEnvironment m_environment;
    ClientStandIn m_client{m_folder.file("tree")};
    CCadPipeClient m_link;
    std::vector<std::string> m_notices;
    std::string m_calls;
};

// Walks one link through three states: no registry value, a folder without a program, and a
// working installation. Each failed start adds one notice and leaves the process id at 0; the
// third attempt succeeds without a notice, so the count stays at 2.
TEST_F(CadLinkTest, WithoutAnInstallationFolderTheStartFailsAndTheNextCommandTriesAgain)
{
    EXPECT_FALSE(m_link.connect());
    EXPECT_EQ(m_notices, std::vector<std::string>{CCadPipeClient::kStartFailedNotice});
    EXPECT_EQ(m_link.platformPid(), 0u);
    EXPECT_FALSE(m_link.isPlatformAlive());

    setInstallDir(m_folder.file("missing"));
    EXPECT_FALSE(m_link.ensureConnected());
    EXPECT_EQ(m_notices.size(), 2u) << "a program that does not start shows the same notice";
    EXPECT_EQ(m_link.platformPid(), 0u);

    installClient("listen\naccept-register AutoCAD\nwait-closed\n");
    ASSERT_TRUE(m_link.ensureConnected()) << m_link.lastError();
    EXPECT_NE(m_link.platformPid(), 0u);
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(m_notices.size(), 2u);
}

struct RegistrationCase {
    const char* name;
    const char* cadName;
};

class CadLinkRegistration : public CadLinkTest, public ::testing::WithParamInterface<RegistrationCase> {};

// The quit with the client running writes nothing: the client sees the link close.
TEST_P(CadLinkRegistration, RegistersWithTheCadNameAndOwnProcessId)
{
    // The same name goes to the link, into the peer's script and into the expected record, so a
    // name changed on the way would show.
    const std::string cadName = GetParam().cadName;
    m_link.setCadName(cadName);
    installClient("listen\naccept-register " + cadName + "\nwait-closed\n");
    ASSERT_TRUE(m_link.connect()) << m_link.lastError();
    EXPECT_TRUE(m_link.isPlatformAlive());
    EXPECT_TRUE(m_link.ensureConnected());
    EXPECT_EQ(starts(), 1) << "a running client is not started again";
    m_link.quit();
    ASSERT_TRUE(clientEnded());
    EXPECT_EQ(record(), recordLine(8, 0, cadName + ";" + std::to_string(getpid())));
}

// In the second row the case name and the CAD name differ: "solidworks" must reach the client in
// lower case, just as it was set.
const RegistrationCase kRegistrationCases[] = {{"AutoCAD", "AutoCAD"}, {"SolidWorks", "solidworks"}};
INSTANTIATE_TEST_SUITE_P(CadLink, CadLinkRegistration, ::testing::ValuesIn(kRegistrationCases), CaseName());

TEST_F(CadLinkTest, AClientSlowToCreateItsPipeIsReachedAfterTwentyTries)
{
    // The peer creates its pipe after 2000 ms, so at 100 ms apart about twenty tries fail first.
    // The 30 allowed tries last about 3000 ms and leave a margin for a slow start.
    m_link.setOpenRetries(30, 100ms);
    installClient("pause 2000\nlisten\naccept-register AutoCAD\nwait-closed\n");
    // Taken before the connect, which starts the client, so that the peer's whole pause lies
    // within the measured time.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_link.connect()) << m_link.lastError();
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2000ms) << "reached only once the pipe was there";
    m_link.quit();
    ASSERT_TRUE(clientEnded());
    EXPECT_EQ(record(), ownRegistration());
}

TEST_F(CadLinkTest, APipeNeverCreatedFailsAndTheNextCommandReachesTheSameClient)
{
    // Three tries 10 ms apart are over long before the peer's pause of 1000 ms, so the first
    // connect must fail while the client lives on. The later command has to reach that same
    // process: its id is unchanged and starts() stays at 1.
    m_link.setOpenRetries(3, 10ms);
    installClient("pause 1000\nlisten\naccept-register AutoCAD\nwait-closed\n");
    EXPECT_FALSE(m_link.connect());
    EXPECT_EQ(m_link.lastError(), "2");
    const std::uint32_t first = m_link.platformPid();
    EXPECT_TRUE(m_link.isPlatformAlive()) << "the started client keeps running";
    EXPECT_TRUE(m_notices.empty());

    // The pipe name ends in the client's process id, so the socket's path is known before the
    // socket exists. Without the wait for it, the three short tries of ensureConnected could run
    // out again.
    const std::string socket = *kelto::win::LocalPipe::socketPath("\\\\.\\pipe\\pipeplant_" + std::to_string(first));
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(socket); }, kEndLimit));
    ASSERT_TRUE(m_link.ensureConnected()) << m_link.lastError();
    EXPECT_EQ(m_link.platformPid(), first);
    EXPECT_EQ(starts(), 1);
    m_link.quit();
    ASSERT_TRUE(clientEnded());
    EXPECT_EQ(record(), ownRegistration());
}

// A client that has ended counts as gone while nobody has collected it yet,
// and the quit then makes its one write of code 6, which fails.
TEST_F(CadLinkTest, AnEndedClientIsGoneEvenAsAZombieAndTheQuitWritesOnce)
{
    // The script is at its end once the peer has read code 9, so the command sent below is
    // recorded and also ends the client.
    installClient("listen\naccept-register AutoCAD\nawait 9\n");
    ASSERT_TRUE(m_link.connect()) << m_link.lastError();
    const std::uint32_t pid = m_link.platformPid();
    EXPECT_TRUE(m_link.isPlatformAlive());
    EXPECT_TRUE(m_link.isPlatformAlive(pid));
    std::string error;
    ASSERT_TRUE(m_link.sendCommand(PipeCmd_About, error, R"({"SOFT_Name":"Draftlink"})")) << error;

    // Waits for the zombie state itself, not just for the end: the id must still exist when the
    // link is asked.
    ASSERT_TRUE(waitUntil([&] { return isZombie(pid); }, kEndLimit));
    // Has to come before the look at /proc, because this call is what collects the process and
    // removes its entry.
    EXPECT_FALSE(m_link.isPlatformAlive());
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << "the alive test collected the client";
    EXPECT_FALSE(m_link.isPlatformAlive(pid));

    m_link.quit();
    EXPECT_EQ(m_link.lastError(), "109") << "one write of code 6, which fails";
    // Code 6 is missing from the expected record, since no client was left to read it.
    EXPECT_EQ(record(), ownRegistration() + recordLine(9, 0, R"({"SOFT_Name":"Draftlink"})"));
}

// The link admits only the process it started at the server end of the pipe.
TEST_F(CadLinkTest, AnImpostorUnderThePipeNameIsRefused)
{
    // 150 tries 20 ms apart give the impostor about 3 seconds to create the pipe. The pipe has to
    // be there, because the refusal must come from the check of the process behind it and not from
    // a failed open.
    m_link.setOpenRetries(150, 20ms);
    installClient("listen\nexpect 8\n", true);
    EXPECT_FALSE(m_link.connect());
    EXPECT_NE(m_link.lastError().find("not by the started client"), std::string::npos) << m_link.lastError();
    ASSERT_TRUE(clientEnded());
    EXPECT_EQ(record(), "") << "nothing reached the impostor";
}

struct ExchangeCase {
    const char* name;
    int command;           // the plug-in's command
    std::string message;   // a code-10 message sent before it, when not empty
    std::string client;    // the client's steps after reading the command
    std::string calls;     // the request handler's calls, "code:text|" each
    bool finished;         // whether the receive loop ended on code 1
    std::string recorded;  // what the client read after the registration
};

// `recorded` lists what the link wrote after registering: the message if there is one, the command
// without a text, then one "Secuss" for each request answered. In the last row the client closes
// the link without sending code 1, so the loop answers false although the request before it was
// handled and answered.
const ExchangeCase kExchangeCases[] = {
    {"WriteMaterialThenFinish", PipeCmd_SaveToCloud, "",
     "request 108 {\"Mat\":{\"CAD_name\":\"bolt\"}}\nsend 1\n", "108:{\"Mat\":{\"CAD_name\":\"bolt\"}}|1:|", true,
     recordLine(3, 0, "") + recordLine(108, 0, "Secuss")},
    {"HeaderOnlyFrameGivesAnEmptyText", PipeCmd_Login, "", "request 110\nsend 1\n", "110:|1:|", true,
     recordLine(2, 0, "") + recordLine(110, 0, "Secuss")},
    {"MessagesRecordedAndSkippedWhileTheClientWaits", PipeCmd_OpenFromCloud, "saving", "send 1\n", "1:|", true,
     recordLine(10, 0, "saving") + recordLine(4, 0, "")},
    {"LinkClosedBeforeTheFinish", PipeCmd_SaveToCloud, "", "request 104 {\"BKOCKS\":[]}\nclose\n",
     "104:{\"BKOCKS\":[]}|", false, recordLine(3, 0, "") + recordLine(104, 0, "Secuss")},
};

class CadLinkExchange : public CadLinkTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(CadLinkExchange, ServesRequestsUntilTheFinish)
{
    const ExchangeCase& c = GetParam();
    // `await` records frames with other codes and goes on waiting, so the code-10 message needs no
    // step of its own in the script. The row's steps must each end in a line break, as
    // "wait-closed" is joined directly to them.
    installClient("listen\naccept-register AutoCAD\nawait " + std::to_string(c.command) + "\n" + c.client
                  + "wait-closed\n");
    ASSERT_TRUE(m_link.ensureConnected()) << m_link.lastError();
    std::string error;
    if (!c.message.empty()) {
        ASSERT_TRUE(m_link.sendCommand(PipeCmd_CadMessage, error, c.message)) << error;
    }
    ASSERT_TRUE(m_link.sendCommand(c.command, error)) << error;
    EXPECT_EQ(m_link.receiveLoop(), c.finished) << m_link.lastError();
    EXPECT_EQ(m_calls, c.calls);
    m_link.quit();
    ASSERT_TRUE(clientEnded());
    EXPECT_EQ(record(), ownRegistration() + c.recorded);
}

INSTANTIATE_TEST_SUITE_P(CadLink, CadLinkExchange, ::testing::ValuesIn(kExchangeCases), CaseName());

} // namespace
