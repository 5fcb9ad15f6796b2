/*
 * Drives CFunTransferFile against a storage server started for the tests. After configServer() has
 * accepted the settings, files are queued with addUpload() or addDownload() and then moved as one
 * batch. The batch reports through its return value, an error text and records that carry the
 * file's place in the queue. Progress events arrive on the calling thread while the batch call is
 * still running, and the tests for cancelling and for overlapping batches depend on that.
 */
#include "foundation/CFunTransferFile.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "StorageFixture.h"

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

namespace {

// Receives the transfer events on the GUI thread, as a progress window does.
class EventCollector : public QObject {
public:
    explicit EventCollector(CFunTransferFile& transfer)
    {
        // The queued connection runs the lambda from the event loop of the collector's own thread,
        // whichever thread emits the signal. The vector is therefore filled and read on one thread
        // and needs no lock.
        connect(&transfer, &CFunTransferFile::sig_TransferEvent, this,
                [this](const TransResInfo& info) { events.append(info); }, Qt::QueuedConnection);
    }
    QVector<TransResInfo> events;
};

QByteArray contentOf(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file. Tests that expect
    // no file at all ask QFile::exists() instead.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray patterned(int size, char seed)
{
    // The pattern repeats after 251 bytes, a prime number, so it does not line up with buffers of
    // a power of two, and shifted or swapped pieces show up in a comparison. For the largest size
    // used, 2 MiB, i * 31 reaches about 65 million and stays within an int.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 31 % 251);
    return bytes;
}

// A remote name no other test run uses.
QString remoteName(const QString& fileName)
{
    return QStringLiteral("att-%1/%2/%3").arg(SessionStore::newUuid(), SessionStore::newUuid(), fileName);
}

} // namespace

class TransferTest : public StorageFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the transfer is configured from the fixture's storage
        // settings. If the assertion fails, GoogleTest does not run the test body.
        StorageFixture::SetUp();
        ASSERT_TRUE(m_transfer.configServer(storageConfig()));
    }

    // Uploads the files, each under a fresh remote name; the remote names in order.
    QStringList uploadAll(const QStringList& localPaths)
    {
        QStringList names;
        for (const QString& path : localPaths) {
            names << remoteName(QFileInfo(path).fileName());
            m_transfer.addUpload(path, names.last());
        }
        QString error;
        QVector<TransResInfo> results;
        // This has to be EXPECT and not ASSERT, since the fatal form returns without a value and
        // does not compile in a function that returns one.
        EXPECT_TRUE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
        return names;
    }

    CFunTransferFile m_transfer{nullptr};
};

TEST_F(TransferTest, UploadsAndDownloadsInParallelWithPerFileResults)
{
    // The sizes run from nothing to 1 MiB, so the files may well finish in another order than they
    // were queued. The empty one checks that a transfer of zero bytes also counts as a success.
    const QVector<QByteArray> contents = {patterned(1 << 20, 'a'), QByteArray(), "small drawing", patterned(300000, 'q'),
                                          patterned(70000, 'z')};
    QStringList paths;
    QStringList names;
    for (int i = 0; i < contents.size(); ++i) {
        paths << writeLocal(QStringLiteral("up/part-%1.dwg").arg(i), contents[i]);
        names << remoteName(QStringLiteral("part-%1.dwg").arg(i));
        m_transfer.addUpload(paths[i], names[i]);
    }
    EXPECT_EQ(m_transfer.uploadCount(), contents.size());

    EventCollector collector(m_transfer);
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    EXPECT_EQ(m_transfer.uploadCount(), 0);
    ASSERT_EQ(results.size(), contents.size());
    // Records are matched by FileIndex, the place in the queue, and not by their position in the
    // vector. The range is asserted first because the index is then used on the path and name
    // lists.
    for (const TransResInfo& result : results) {
        ASSERT_GE(result.FileIndex, 0);
        ASSERT_LT(result.FileIndex, contents.size());
        EXPECT_EQ(result.LocalPath, paths[result.FileIndex]);
        // For a successful upload Info holds the remote name. For a failed file the same field
        // holds the reason, as the next tests show.
        EXPECT_EQ(result.Info, names[result.FileIndex]);
        EXPECT_TRUE(result.Spare.isEmpty());
    }
    // The test runs no event loop of its own between the upload and this line, so uploadFiles()
    // must have delivered the queued events before it returned.
    EXPECT_EQ(collector.events.size(), contents.size()) << "every result reaches the GUI thread during the batch";

    for (int i = 0; i < contents.size(); ++i)
        m_transfer.addDownload(names[i], local(QStringLiteral("part-%1.dwg").arg(i)), false);
    // The vector starts with one made-up record. It is still the single entry after the batch, so
    // a successful download neither adds to the vector nor clears it.
    QVector<TransResInfo> untouched = {TransResInfo{7, "kept", {}, {}}};
    ASSERT_TRUE(m_transfer.downloadFiles(SessionStore::newUuid(), error, untouched)) << error.toStdString();
    EXPECT_EQ(untouched.size(), 1) << "successful downloads are not returned";
    for (int i = 0; i < contents.size(); ++i)
        EXPECT_EQ(contentOf(local(QStringLiteral("part-%1.dwg").arg(i))), contents[i]) << i;
    // Five uploads and five downloads make ten events. Downloads do raise events, even though
    // their records are not handed back on success.
    EXPECT_EQ(collector.events.size(), 2 * contents.size());
}

TEST_F(TransferTest, OneFailingUploadFailsTheBatchWithItsRecord)
{
    const QString present = writeLocal("present.dwg", "here");
    // This only forms a path. Nothing is written there, so the upload finds no file to read.
    const QString missing = local("missing.dwg");
    m_transfer.addUpload(present, remoteName("present.dwg"));
    m_transfer.addUpload(missing, remoteName("missing.dwg"));

    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results));
    // A failed batch returns the records of the failed files alone. The file that went through is
    // left out, and index 1 still refers to the place in the queue.
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].FileIndex, 1);
    EXPECT_EQ(results[0].LocalPath, missing);
    EXPECT_TRUE(results[0].Info.contains("cannot be read")) << results[0].Info.toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(m_transfer.uploadCount(), 0) << "the queue is emptied whatever the outcome";
}

TEST_F(TransferTest, OneMissingObjectFailsTheDownloadAndLeavesNoFile)
{
    const QStringList names = uploadAll({writeLocal("up/kept.dwg", "kept content")});
    m_transfer.addDownload(names[0], local("kept.dwg"), true);
    m_transfer.addDownload(remoteName("never-stored.dwg"), local("never-stored.dwg"), true);

    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(m_transfer.downloadFiles(SessionStore::newUuid(), error, results));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].FileIndex, 1);
    EXPECT_TRUE(results[0].Info.contains("404")) << results[0].Info.toStdString();
    // The files of a batch stand on their own: the one that could be fetched stays on disk even
    // though the batch as a whole fails.
    EXPECT_EQ(contentOf(local("kept.dwg")), "kept content");
    EXPECT_FALSE(QFile::exists(local("never-stored.dwg")));
}

TEST_F(TransferTest, ConnectionDroppedMidFileLeavesNoPartialFile)
{
    const QByteArray content = patterned(2 << 20, 'd');
    const QStringList names = uploadAll({writeLocal("up/large.dwg", content)});
    const QString target = local("down/large.dwg");
    QDir().mkpath(QFileInfo(target).path());
    // An older file is put at the target first, so that a download writing straight into it would
    // be noticed. The folder has to be created before, because QFile::copy() does not do that.
    QFile::copy(writeLocal("old.dwg", "the previous version"), target);
    // The fault applies to the path made of the bucket and the remote name. It is set after the
    // upload, since an upload to the same path would meet it as well.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/)" + names[0].toStdString() + R"(", "close": true})"));

    m_transfer.addDownload(names[0], target, true);
    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(m_transfer.downloadFiles(SessionStore::newUuid(), error, results));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].LocalPath, target);
    EXPECT_EQ(contentOf(target), "the previous version") << "the local file is replaced only by a whole download";
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{"large.dwg"})
        << "no temporary file is left behind";
}

TEST_F(TransferTest, DownloadKeepsAnExistingFileUnlessToldToCover)
{
    const QStringList names = uploadAll({writeLocal("up/new.dwg", "new content")});
    const QString kept = writeLocal("kept.dwg", "old content");
    const QString covered = writeLocal("covered.dwg", "old content");
    // Both downloads fetch the same object onto an existing file and differ in the last argument
    // alone. Leaving the old file in place counts as a success, so the batch still returns true.
    m_transfer.addDownload(names[0], kept, false);
    m_transfer.addDownload(names[0], covered, true);
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(m_transfer.downloadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    EXPECT_EQ(contentOf(kept), "old content");
    EXPECT_EQ(contentOf(covered), "new content");
}

TEST_F(TransferTest, DamagedStoredObjectIsRefused)
{
    const QString name = remoteName("damaged.dwg");
    const QByteArray content = "content that will be damaged";
    m_transfer.addUpload(writeLocal("damaged.dwg", content), name);
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results));
    // The server's file name is built from the SHA-256 of the remote name and the MD5 of the
    // content. The test computes both to find the object on disk.
    const QString stored = QStringLiteral("%1/%2.%3.obj")
                               .arg(QString::fromStdString(m_server.storageDir()),
                                    QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex(),
                                    QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    QFile file(stored);
    // ReadWrite opens the file at its start without emptying it, so the write replaces the first
    // byte, turning "content" into "Xontent". The length stays the same, and a check of the size
    // alone would not notice the damage.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << stored.toStdString();
    file.write("X");
    file.close();

    m_transfer.addDownload(name, local("damaged-copy.dwg"), true);
    EXPECT_FALSE(m_transfer.downloadFiles(SessionStore::newUuid(), error, results));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].Info.contains("damaged")) << results[0].Info.toStdString();
    EXPECT_FALSE(QFile::exists(local("damaged-copy.dwg")));
}

struct UnsafeNameCase {
    const char* name;
    QString remote;
};

// TransferTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class UnsafeRemoteNameTest : public TransferTest, public ::testing::WithParamInterface<UnsafeNameCase> {};

TEST_P(UnsafeRemoteNameTest, IsRefusedForUploadAndDownload)
{
    m_transfer.addUpload(writeLocal("file.dwg", "x"), GetParam().remote);
    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].Info.contains("remote name")) << results[0].Info.toStdString();

    // The download is tried separately because it has its own way in. Besides failing, it must not
    // create the local file.
    m_transfer.addDownload(GetParam().remote, local("copy.dwg"), true);
    EXPECT_FALSE(m_transfer.downloadFiles(SessionStore::newUuid(), error, results));
    EXPECT_FALSE(QFile::exists(local("copy.dwg")));
}

// A name must be made of components that are neither empty nor "..". In "att/uuid/.." no slash
// follows the dots, so a search for "/../" would miss it, and a leading slash amounts to an empty
// first component.
INSTANTIATE_TEST_SUITE_P(Transfer, UnsafeRemoteNameTest,
    ::testing::Values(UnsafeNameCase{"parentComponent", "att/../../etc/passwd"},
                      UnsafeNameCase{"parentAtEnd", "att/uuid/.."},
                      UnsafeNameCase{"leadingSlash", "/att/uuid/file.dwg"},
                      UnsafeNameCase{"emptyComponent", "att//file.dwg"},
                      UnsafeNameCase{"empty", ""}),
    CaseName());

TEST_F(TransferTest, ALongUtf8NameGoesUpAndComesDown)
{
    // 80 characters of three UTF-8 bytes each: 240 bytes, near the system's
    // limit of 255 for a name, so a temporary name derived from it would not fit.
    QString longName;
    for (int i = 0; i < 80; ++i)
        longName += QChar(0x56FE);
    ASSERT_EQ(longName.toUtf8().size(), 240);
    const QString name = remoteName(longName);
    m_transfer.addUpload(writeLocal("up/" + longName, "long-named drawing"), name);
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].Info, name);

    QDir().mkpath(local("down"));
    m_transfer.addDownload(name, local("down/" + longName), true);
    ASSERT_TRUE(m_transfer.downloadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    EXPECT_EQ(contentOf(local("down/" + longName)), "long-named drawing");
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also show up here.
    EXPECT_EQ(QDir(local("down")).entryList(QDir::Files | QDir::Hidden), QStringList{longName});
}

TEST_F(TransferTest, EachServerKeepsItsOwnObjects)
{
    kelto::plmsim::PlmSimProcess other;
    ASSERT_TRUE(other.start()) << other.output();
    const QStringList names = uploadAll({writeLocal("mine.dwg", "only on the first server")});
    // Both hold the recorded documents' files from their start; only one the upload.
    const auto objects = [](const kelto::plmsim::PlmSimProcess& server) {
        // An upload adds one .json file to the server's folder, so counting these counts objects.
        // The two servers are compared with each other because neither folder starts out empty.
        return QDir(QString::fromStdString(server.storageDir())).entryList({"*.json"}, QDir::Files).size();
    };
    EXPECT_EQ(objects(m_server), objects(other) + 1);

    CFunTransferFile elsewhere(nullptr);
    ASSERT_TRUE(elsewhere.configServer(storageConfigOf(other, QStringLiteral("t-001"))));
    // The name is valid and was stored a moment ago, but on the other server. This one has to
    // answer 404.
    elsewhere.addDownload(names[0], local("copy.dwg"), true);
    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(elsewhere.downloadFiles(SessionStore::newUuid(), error, results));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].Info.contains("404")) << results[0].Info.toStdString();
}

TEST(TransferOverPlainHttp, IsTakenOnLoopback)
{
    kelto::plmsim::PlmSimProcess server;
    ASSERT_TRUE(server.start(kelto::plmsim::PlmSimProcess::Certificate::Trusted,
                             kelto::plmsim::PlmSimProcess::Transport::PlainHttp))
        << server.output();
    QMap<QString, QString> config = storageConfigOf(server, QStringLiteral("t-001"));
    // The address given here names the http scheme explicitly and keeps the port of the running
    // server, while the other settings stay as they were.
    config["surl"] = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    CFunTransferFile transfer(nullptr);
    ASSERT_TRUE(transfer.configServer(config));
    kelto::testing::TempDir files;
    const QString name = remoteName("plain.dwg");
    transfer.addUpload(QString::fromStdString(files.write("plain.dwg", "over plain http")), name);
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(transfer.uploadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    transfer.addDownload(name, QString::fromStdString(files.file("copy.dwg")), true);
    ASSERT_TRUE(transfer.downloadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    EXPECT_EQ(contentOf(QString::fromStdString(files.file("copy.dwg"))), "over plain http");

    // The server and port are unchanged and only the host differs. The refusal comes from
    // configServer() itself, before a file is queued or sent.
    config["surl"] = QStringLiteral("http://storage.example.com:%1").arg(server.port());
    EXPECT_FALSE(transfer.configServer(config)) << "the signature and the files would travel in clear";
}

TEST_F(TransferTest, CancelStopsASlowUploadAndFailsTheBatch)
{
    const QString fast = remoteName("fast.dwg");
    const QString slow = remoteName("slow.dwg");
    // The delay of 120 seconds is well above the 30 seconds allowed further down, so a batch that
    // waited for the answer would fail the time check.
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/)" + slow.toStdString() + R"(", "delayMs": 120000})"));
    m_transfer.addUpload(writeLocal("fast.dwg", "fast"), fast);
    m_transfer.addUpload(writeLocal("slow.dwg", "slow"), slow);

    // Cancel once the fast file is through, while the slow one waits for its answer.
    EventCollector collector(m_transfer);
    QTimer canceller;
    // The timer can fire only because uploadFiles() keeps the calling thread's events running. It
    // stops itself before cancelling, so cancel() is called once.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (!collector.events.isEmpty()) {
            canceller.stop();
            m_transfer.cancel();
        }
    });
    canceller.start(10);
    QElapsedTimer clock;
    clock.start();
    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results));
    EXPECT_LT(clock.elapsed(), 30000) << "the slow upload was stopped, not waited out";
    EXPECT_EQ(error, "The transfer was cancelled");
    // The fast file was finished before the cancel and is not listed. The slow one is reported as
    // failed with its own index, 1.
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].FileIndex, 1);
    EXPECT_TRUE(results[0].Info.contains("cancelled")) << results[0].Info.toStdString();

    // The same object is used again to show that the cancelled state ends with its batch.
    m_transfer.addUpload(writeLocal("after.dwg", "after"), remoteName("after.dwg"));
    EXPECT_TRUE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results)) << "the next batch runs as usual";
}

TEST_F(TransferTest, ABatchAskedForWhileOneRunsIsRefusedAndLeavesNothingQueued)
{
    const QString slow = remoteName("slow.dwg");
    ASSERT_TRUE(m_server.setFault(R"({"path": "/kelto-drawings/)" + slow.toStdString() + R"(", "delayMs": 120000})"));
    m_transfer.addUpload(writeLocal("fast.dwg", "fast"), remoteName("fast.dwg"));
    m_transfer.addUpload(writeLocal("slow.dwg", "slow"), slow);

    // Once the fast file is through, a second batch is asked for; then the
    // slow one is stopped.
    EventCollector collector(m_transfer);
    QString secondError;
    // Both starting values are ones the checks below reject. If the timer never fired, the test
    // would fail instead of passing unnoticed.
    bool secondRan = true;
    int queuedAfter = -1;
    QTimer second;
    QObject::connect(&second, &QTimer::timeout, [&] {
        if (collector.events.isEmpty())
            return;
        // This code runs inside the outer uploadFiles() call, on the same thread. The timer is
        // stopped first so that it cannot fire again while the second batch is being asked for.
        second.stop();
        m_transfer.addUpload(writeLocal("other.dwg", "other"), remoteName("other.dwg"));
        QVector<TransResInfo> results;
        secondRan = m_transfer.uploadFiles(SessionStore::newUuid(), secondError, results);
        queuedAfter = m_transfer.uploadCount();
        // Ends the outer batch, which would otherwise wait for the delayed answer. It comes after
        // the queue count is taken, so that the count shows what the refusal alone did.
        m_transfer.cancel();
    });
    second.start(10);
    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results));

    EXPECT_FALSE(secondRan);
    EXPECT_EQ(secondError, "A file transfer is already running");
    EXPECT_EQ(queuedAfter, 0) << "the refused batch's file does not wait for the next one";
    m_transfer.addUpload(writeLocal("next.dwg", "next"), remoteName("next.dwg"));
    ASSERT_TRUE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    EXPECT_EQ(results.size(), 1) << "the next batch holds its own file only";
}

TEST_F(TransferTest, EachBatchReportsToTheObjectThatStartedIt)
{
    // This object is created after m_transfer and has a collector of its own. If events went to
    // whichever object was made last, they would end up there.
    CFunTransferFile newer(nullptr);
    EventCollector newerEvents(newer);
    EventCollector olderEvents(m_transfer);
    uploadAll({writeLocal("a.dwg", "a"), writeLocal("b.dwg", "b")});
    EXPECT_EQ(olderEvents.events.size(), 2);
    EXPECT_TRUE(newerEvents.events.isEmpty());
}

TEST_F(TransferTest, EmptyQueueFailsAtOnce)
{
    // Both outputs are filled beforehand to show that an empty queue returns false without writing
    // to either. A caller therefore gets no error text in this case.
    QString error = "unchanged";
    QVector<TransResInfo> results = {TransResInfo{3, "kept", {}, {}}};
    EXPECT_FALSE(m_transfer.uploadFiles(SessionStore::newUuid(), error, results));
    EXPECT_FALSE(m_transfer.downloadFiles(SessionStore::newUuid(), error, results));
    EXPECT_EQ(error, "unchanged");
    EXPECT_EQ(results.size(), 1);
}

TEST_F(TransferTest, FastDfsNamesItsObjectsAndDownloadsByThatName)
{
    CFunTransferFile fastDfs(nullptr);
    QMap<QString, QString> config = storageConfig(QStringLiteral("PRV_FAST_DFS"));
    // Account, password and bucket are removed to show that this storage type is configured
    // without them.
    config.remove("saccount");
    config.remove("spwd");
    config.remove("sbuck");
    ASSERT_TRUE(fastDfs.configServer(config));
    EXPECT_TRUE(fastDfs.isFastDfs());
    fastDfs.addUpload(writeLocal("fast.dwg", "fast content"), remoteName("fast.dwg"));
    QString error;
    QVector<TransResInfo> results;
    ASSERT_TRUE(fastDfs.uploadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    ASSERT_EQ(results.size(), 1);
    // The server chooses the object's name here, and Info returns that name instead of the one
    // passed to addUpload(). The download has to use it, since the requested name does not lead to
    // the object.
    EXPECT_TRUE(results[0].Info.startsWith("group1/M00/")) << results[0].Info.toStdString();
    EXPECT_TRUE(results[0].Info.endsWith(".dwg"));

    fastDfs.addDownload(results[0].Info, local("fast-copy.dwg"), true);
    ASSERT_TRUE(fastDfs.downloadFiles(SessionStore::newUuid(), error, results)) << error.toStdString();
    EXPECT_EQ(contentOf(local("fast-copy.dwg")), "fast content");
}

TEST_F(TransferTest, WrongPasswordFailsEveryFile)
{
    CFunTransferFile intruder(nullptr);
    QMap<QString, QString> config = storageConfig();
    config["spwd"] = "not-the-password";
    // configServer() accepts the wrong password, so success there does not prove that the login
    // works. The error appears with the transfer, as a 403 in the file's record.
    ASSERT_TRUE(intruder.configServer(config));
    intruder.addUpload(writeLocal("x.dwg", "x"), remoteName("x.dwg"));
    QString error;
    QVector<TransResInfo> results;
    EXPECT_FALSE(intruder.uploadFiles(SessionStore::newUuid(), error, results));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].Info.contains("403")) << results[0].Info.toStdString();
}

struct ConfigCase {
    const char* name;
    QMap<QString, QString> config;
    bool configured;
};

class ConfigServerTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigServerTest, TakesWhatTheStorageTypeNeeds)
{
    CFunTransferFile transfer(nullptr);
    // The return value and isConfigured() are checked separately, so a refused configuration must
    // also leave the object unconfigured.
    EXPECT_EQ(transfer.configServer(GetParam().config), GetParam().configured);
    EXPECT_EQ(transfer.isConfigured(), GetParam().configured);
}

// No server is started for these cases. The outcome depends on the values in the map, not on
// whether anything answers at the address.
QMap<QString, QString> obsConfig(const QString& dkey = "0123456789abcdef")
{
    return {{"type", "PUB_HUA_WEI_OBS"}, {"surl", "127.0.0.1:1"}, {"saccount", "a"}, {"spwd", "p"},
            {"sbuck", "b"},             {"dkey", dkey}};
}

QMap<QString, QString> without(QMap<QString, QString> config, const QString& key)
{
    config.remove(key);
    return config;
}

// What is required depends on the type: the bucket is needed for PUB_HUA_WEI_OBS, while PRV_CEPH
// passes with just an address and a dkey. A dkey of 1025 characters still fits, and one of 1026 is
// refused rather than cut short.
INSTANTIATE_TEST_SUITE_P(Transfer, ConfigServerTest,
    ::testing::Values(ConfigCase{"obsComplete", obsConfig(), true},
                      ConfigCase{"obsWithoutBucket", without(obsConfig(), "sbuck"), false},
                      ConfigCase{"cephWithOnlyDkey", {{"type", "PRV_CEPH"}, {"dkey", "k"}, {"surl", "h"}}, true},
                      ConfigCase{"fastDfsWithoutAddress", {{"type", "PRV_FAST_DFS"}, {"dkey", "k"}}, false},
                      ConfigCase{"anyTypeWithoutDkey", without(obsConfig(), "dkey"), false},
                      ConfigCase{"dkeyFillingItsField", obsConfig(QString(1025, 'k')), true},
                      ConfigCase{"dkeyLongerThanItsField", obsConfig(QString(1026, 'k')), false},
                      ConfigCase{"noAddressRefusedByTheLibrary", {{"type", "PRV_CEPH"}, {"dkey", "k"}}, false}),
    CaseName());

} // namespace foundation_tests
