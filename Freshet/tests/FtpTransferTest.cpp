/*
 * Runs FtpTransfer against a test FTP server on the loopback address and compares the files on
 * both sides byte by byte. FtpTransfer is one instance per process, so the fixture writes the
 * server, account and short limits into it before each test and puts the limits back afterwards.
 * The transfer tests place files with remote() or in the local folder, run a transfer, then check
 * the content and, in several cases, that no temporary file is left. The server-text and URL tests
 * at the end call static functions and need no server.
 */
#include "Freshet/transfer/FtpTransfer.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/ftpserver/FtpServerProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <string>

using kelto::testing::FtpServerProcess;
using kelto::testing::readFile;
using kelto::testing::TempDir;

namespace {

// The first 15 bytes hold what a text-mode transfer or a C string would spoil: a NUL, a CR LF
// pair, 0x1a and 0xff. The length is given because the literal would otherwise end at the NUL,
// after four bytes; a changed literal needs a new count. With the 70000 bytes behind them the
// content is 70015 bytes long.
const std::string binaryBytes = std::string("PK\x03\x04\0\r\n\x1a\xff tail\n", 15) + std::string(70000, 'x');

// The process's transfer, pointed at a test server with short limits.
class FtpTransferTest : public ::testing::Test {
protected:
    // The server takes the names in `stalled` at construction, so a test class that needs them
    // passes them here; SetUp() would be too late.
    explicit FtpTransferTest(const std::vector<std::string>& stalled = {}) : m_server(stalled) {}

    void SetUp() override
    {
        ASSERT_GT(m_server.port(), 0) << "the test FTP server did not start";
        FtpTransfer& transfer = FtpTransfer::instance();
        transfer.setServer(QStringLiteral("127.0.0.1"));
        transfer.setPort(m_server.port());
        transfer.setUser(QString::fromUtf8(FtpServerProcess::kUser));
        transfer.setPassword(QString::fromUtf8(FtpServerProcess::kPassword));
        transfer.setConnectLimit(std::chrono::seconds(5));
        transfer.setStallLimit(std::chrono::seconds(2));
    }
    void TearDown() override
    {
        // The instance outlives the test, so a stall limit of 2 seconds or a largest size of 1000
        // bytes would reach later tests. Server, port and account are not put back, as SetUp()
        // writes them again.
        FtpTransfer::instance().setConnectLimit(FtpTransfer::kDefaultConnectLimit);
        FtpTransfer::instance().setStallLimit(FtpTransfer::kDefaultStallLimit);
        FtpTransfer::instance().setLargestDownload(FtpTransfer::kDefaultLargestDownload);
    }

    std::string remote(const std::string& relative, const std::string& content)
    {
        return m_server.put(relative, content);
    }
    // What the local folder holds besides the named files (left-over
    // temporary files).
    QStringList folderEntries() const
    {
        // Hidden entries are included so that a temporary file with a leading dot shows up too.
        return QDir(QString::fromStdString(m_local.path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    FtpServerProcess m_server;
    TempDir m_local;
    FtpTransfer& m_transfer = FtpTransfer::instance();
};

TEST_F(FtpTransferTest, DownloadIsByteForByte)
{
    remote("common/Update/settings.ini", binaryBytes);
    const std::string local = m_local.file("settings.ini");
    ASSERT_TRUE(m_transfer.FtpDownload(QStringLiteral("/common/Update/settings.ini"), QString::fromStdString(local)));
    EXPECT_EQ(readFile(local), binaryBytes);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("settings.ini")});
}

TEST_F(FtpTransferTest, ZeroByteRemoteFileGivesAnEmptyFile)
{
    remote("empty.dll", "");
    // The old bytes tell an empty download that replaced the file from one that was skipped.
    const std::string local = m_local.write("empty.dll", "old bytes");
    ASSERT_TRUE(m_transfer.FtpDownload(QStringLiteral("/empty.dll"), QString::fromStdString(local)));
    EXPECT_EQ(readFile(local), "");
}

TEST_F(FtpTransferTest, MissingRemoteFileFailsAndLeavesTheLocalFile)
{
    const std::string local = m_local.write("kept.dll", "old bytes");
    EXPECT_FALSE(m_transfer.FtpDownload(QStringLiteral("/no/such.dll"), QString::fromStdString(local)));
    EXPECT_EQ(readFile(local), "old bytes");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("kept.dll")});
}

TEST_F(FtpTransferTest, DownloadPastTheLargestSizeFailsAndLeavesTheLocalFile)
{
    remote("big.dll", std::string(300000, 'b'));
    remote("fits.dll", std::string(1000, 'f'));
    const std::string local = m_local.write("big.dll", "old bytes");
    // The limit is inclusive: 300000 bytes are refused, while the 1000 bytes of fits.dll pass. The
    // second download also shows that a refusal leaves the instance usable.
    m_transfer.setLargestDownload(1000);
    EXPECT_FALSE(m_transfer.FtpDownload(QStringLiteral("/big.dll"), QString::fromStdString(local)));
    EXPECT_EQ(readFile(local), "old bytes");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("big.dll")});
    EXPECT_TRUE(m_transfer.FtpDownload(QStringLiteral("/fits.dll"), QString::fromStdString(m_local.file("fits.dll"))));
}

TEST_F(FtpTransferTest, UnwritableLocalPathFails)
{
    remote("a.dll", "bytes");
    // A regular file stands where the path needs a folder, so blocker/a.dll cannot be created
    // whatever rights the test runs with.
    m_local.write("blocker", "a file where a folder must be");
    EXPECT_FALSE(m_transfer.FtpDownload(QStringLiteral("/a.dll"), QString::fromStdString(m_local.file("blocker/a.dll"))));
    EXPECT_EQ(readFile(m_local.file("blocker")), "a file where a folder must be");
}

TEST_F(FtpTransferTest, NamesWithBlanksHashesAndPercentsGoBothWays)
{
    // Unencoded, '#' would start a URL fragment and '%' an escape. The upload is checked on the
    // server's own disk, because a name garbled alike in both directions would still survive the
    // round trip.
    const std::string name = "dir one/#2 100%.lsp";
    const std::string local = m_local.write("up.lsp", "(princ)");
    ASSERT_TRUE(m_transfer.FtpUpload(QString::fromStdString("/" + name), QString::fromStdString(local)));
    EXPECT_EQ(readFile(m_server.home(name)), "(princ)");
    const std::string back = m_local.file("#back 50%.lsp");
    ASSERT_TRUE(m_transfer.FtpDownload(QString::fromStdString("/" + name), QString::fromStdString(back)));
    EXPECT_EQ(readFile(back), "(princ)");
}

TEST_F(FtpTransferTest, UploadCreatesMissingFolders)
{
    const std::string local = m_local.write("module.dll", binaryBytes);
    ASSERT_TRUE(m_transfer.FtpUpload(QStringLiteral("/x/y/z/module.dll"), QString::fromStdString(local)));
    EXPECT_EQ(readFile(m_server.home("x/y/z/module.dll")), binaryBytes);
}

TEST_F(FtpTransferTest, UploadOfAMissingFileNeverContactsTheServer)
{
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_transfer.FtpUpload(QStringLiteral("/a.dll"), QString::fromStdString(m_local.file("missing.dll"))));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "File error");
    // USER opens an FTP login, so its absence from the log shows that the local file was checked
    // before any login.
    EXPECT_EQ(m_server.commandLog().find("USER"), std::string::npos) << m_server.commandLog();
}

TEST_F(FtpTransferTest, WrongPasswordIsRefusedAndNeverShown)
{
    const QString wrong = QStringLiteral("wrong secret");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_transfer.FtpTestConnection(QStringLiteral("127.0.0.1"), m_server.port(),
                                              QString::fromUtf8(FtpServerProcess::kUser), wrong));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("wrong secret"), std::string::npos) << said;
    EXPECT_FALSE(said.empty());
}

TEST_F(FtpTransferTest, EmptyHomeStillAnswersTheTest)
{
    EXPECT_TRUE(m_transfer.FtpTestConnection());
}

TEST_F(FtpTransferTest, ServerDownFailsTheTest)
{
    m_server.stop();
    EXPECT_FALSE(m_transfer.FtpTestConnection());
}

class StalledFtpTransferTest : public FtpTransferTest {
protected:
    StalledFtpTransferTest() : FtpTransferTest({"slow.dll"}) {}
};

TEST_F(StalledFtpTransferTest, StalledDownloadEndsWithinTheLimit)
{
    remote("slow.dll", binaryBytes);
    const std::string local = m_local.write("slow.dll", "old bytes");
    // The stall limit is 2 seconds; 15 leaves room for a slow machine and still catches a transfer
    // that hangs on. steady_clock does not jump when the system time is set.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_transfer.FtpDownload(QStringLiteral("/slow.dll"), QString::fromStdString(local)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_EQ(readFile(local), "old bytes");
}

struct ServerRow {
    const char* name;
    const char* server;
    bool usable;
};
using kelto::testing::operator<<;

class FtpServerText : public ::testing::TestWithParam<ServerRow> {};

TEST_P(FtpServerText, IsUsableAsAHostOnly)
{
    EXPECT_EQ(FtpTransfer::isUsableServer(QString::fromUtf8(GetParam().server)), GetParam().usable);
    // Both functions must agree: a server text that is refused gives an empty URL, not a URL to
    // some other host.
    EXPECT_EQ(FtpTransfer::transferUrl(QString::fromUtf8(GetParam().server), QStringLiteral("/a")).isEmpty(),
              !GetParam().usable);
}

// Several refused characters would end or shift the host part of a URL: in user@host the text
// before '@' becomes the account, and '/', '?' and '#' begin the path, query and fragment.
INSTANTIATE_TEST_SUITE_P(Servers, FtpServerText,
                         ::testing::Values(ServerRow{"Name", "ftp.example.com", true},
                                           ServerRow{"Address", "127.0.0.1", true},
                                           ServerRow{"Empty", "", false},
                                           ServerRow{"Slash", "host/other", false},
                                           ServerRow{"Account", "user@host", false},
                                           ServerRow{"Query", "host?x", false},
                                           ServerRow{"Fragment", "host#x", false},
                                           ServerRow{"Blank", "host x", false},
                                           ServerRow{"ControlCharacter", "host\rx", false}),
                         kelto::testing::CaseName());

TEST(FtpTransferUrl, SegmentsArePercentEncoded)
{
    // A blank becomes %20, '#' becomes %23 and '%' becomes %25, while the slashes between the
    // segments stay as they are.
    EXPECT_EQ(FtpTransfer::transferUrl(QStringLiteral("h"), QStringLiteral("/root/dir one/#2 100%.lsp")),
              QStringLiteral("ftp://h/root/dir%20one/%232%20100%25.lsp"));
}

} // namespace
