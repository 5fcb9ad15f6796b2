// Moves 64 files of 4 MB up to plmsim's file-storage service over HTTPS and
// back down, once through the fstow stand-in and once with the curl program
// doing the same signed transfers with the same parallelism, and prints both
// times. Run: cmake --build build --target fstow_benchmark && build/platform/fstow/fstow_benchmark
#include "platform/fstow/Md5Digest.h"
#include "platform/fstow/StorageSignature.h"
#include "platform/fstow/TransferBatch.h"
#include "platform/fstow/fstow.h"
#include "testing/TempDir.h"
#include "tools/plmsim/testing/PlmSimProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

using kelto::fstow::Md5Digest;
using kelto::fstow::StorageSignature;

namespace {

constexpr int kFiles = 64;
// 4 * 1048576 = 4194304 bytes. Keep it a multiple of 8, because makeFiles() fills the content in
// whole 8-byte words.
constexpr size_t kFileSize = 4u << 20;
// curl gets the library's own limit, so a change there keeps the comparison even.
const int kParallel = kelto::fstow::TransferBatch::kParallelTransfers;

struct Storage {
    std::string address;  // 127.0.0.1:port
    std::string account;
    std::string password;
    std::string bucket;
    std::string caFile;
};

// The MD5 is needed only for curl's signed uploads; the library is given just the two names.
struct BenchFile {
    std::string localPath;
    std::string remoteName;
    std::string md5Base64;
};

// Returns the wall time of `run` and passes its success out through `ok`, so a failed stage still
// yields a time. The steady clock is not moved by changes to the system time.
double secondsOf(const std::function<bool()>& run, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes the account from the simulator's data file and the port from the running server, so the
// server must have started. A missing file or key raises no error here; Qt's JSON defaults turn it
// into empty strings.
Storage storageOf(const kelto::plmsim::PlmSimProcess& server)
{
    QFile file(QString::fromStdString(kelto::plmsim::PlmSimProcess::runtimeDir() + "/data/fileserver.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    return {"127.0.0.1:" + std::to_string(server.port()), config.value("saccount").toString().toStdString(),
            config.value("spwd").toString().toStdString(), config.value("sbuck").toString().toStdString(),
            kelto::plmsim::PlmSimProcess::caFile()};
}

// Makes one set of files and their MD5 sums. The fixed seed gives both sets the same bytes, so the
// second call can reuse the local names under "up/" without changing what they hold. `run` keeps
// the sets apart on the service: "bench-fstow/file-0.dwg" and "bench-curl/file-0.dwg".
std::vector<BenchFile> makeFiles(const kelto::testing::TempDir& folder, const std::string& run)
{
    std::mt19937_64 random(42);
    std::vector<BenchFile> files;
    std::string content(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
        // The generator runs on from file to file, so contents differ within a set; each file
        // takes 4194304 / 8 = 524288 words.
        for (size_t at = 0; at + 8 <= content.size(); at += 8) {
            const uint64_t word = random();
            std::memcpy(&content[at], &word, 8);
        }
        const std::string name = "file-" + std::to_string(i) + ".dwg";
        Md5Digest digest;
        digest.update(content.data(), content.size());
        digest.finish();
        files.push_back({folder.write("up/" + name, content), "bench-" + run + "/" + name, digest.base64()});
    }
    return files;
}

// Only points into `text`, which must therefore outlive the result and stay unchanged; a temporary
// string would leave it dangling.
FstowText textOf(const std::string& text)
{
    return {text.data(), static_cast<int64_t>(text.size())};
}

bool configure(const Storage& storage)
{
    // StowSettings::fromRecord() reads this variable while taking in the record, so it must be set
    // before ConfigStowServer().
    setenv("KELTO_FSTOW_CA_FILE", storage.caFile.c_str(), 1);
    StowServerConfig record{};
    // Code 2 is a bucket store: the bucket is part of the path and the password signs, which is
    // also how curlConfig() builds its requests.
    record.storageCode = 2;
    record.surl = textOf(storage.address);
    record.saccount = textOf(storage.account);
    record.spwd = textOf(storage.password);
    record.sbuck = textOf(storage.bucket);
    record.flag = 1;
    // Fills the key field, but for this storage code secret() returns the password, so the key
    // signs nothing.
    const std::string dataKey = "benchmark-data-key";
    std::memcpy(record.dkey, dataKey.data(), dataKey.size());
    record.dkeyLength = static_cast<uint16_t>(dataKey.size());
    return ConfigStowServer(&record) == 0;
}

// Builds the list TransferList::parse() reads. An upload names the generated file; a download
// names its position in the target folder, so item 5 lands in folder + "/5".
std::string transferList(const std::vector<BenchFile>& files, const std::string& folder, bool download)
{
    QJsonArray objects;
    for (size_t i = 0; i < files.size(); ++i) {
        QJsonObject object{{"fileIndex", static_cast<int>(i)},
                           {"localFilePath", QString::fromStdString(download ? folder + "/" + std::to_string(i)
                                                                             : files[i].localPath)},
                           {"remoteFileName", QString::fromStdString(files[i].remoteName)}};
        if (download)
            object.insert("cover", 1);
        objects.append(object);
    }
    return QJsonDocument(QJsonObject{{"objs", objects}}).toJson(QJsonDocument::Compact).toStdString();
}

// Gets one result text per file. A plain int is enough because TransferBatch makes its callbacks
// one at a time. The search relies on compact JSON; the same words inside "Info" would have
// escaped quotes and not match.
int countMoved(void* moved, int, const char* result)
{
    if (std::strstr(result, "\"State\":1"))
        ++*static_cast<int*>(moved);
    return 0;
}

bool fstowBatch(const std::vector<BenchFile>& files, const std::string& folder, bool download)
{
    const std::string list = transferList(files, folder, download);
    // Named strings, not temporaries, because the FstowText values below point into them.
    const std::string batch = "benchmark";
    const FstowText batchText = textOf(batch);
    const FstowText listText = textOf(list);
    const uint8_t flag = 1;
    // Lives on this stack frame, so the call must not return before its last callback;
    // TransferBatch::run() ensures that by joining its threads.
    int moved = 0;
    if (download)
        ParallelDownloadFiles(&batchText, &listText, &flag, &countMoved, &moved);
    else
        ParallelUploadFiles(&batchText, &listText, &countMoved, &moved);
    // Success is judged by the callbacks alone: all 64 files must have been reported as moved.
    return moved == kFiles;
}

// One curl configuration entry per file, signed as the service expects.
std::string curlConfig(const Storage& storage, const std::vector<BenchFile>& files, const std::string& method,
                       const std::string& folder)
{
    std::string config;
    // All requests are signed up front with one time, so the whole batch has to reach the service
    // within kAllowedSkewSeconds, 900 seconds, of it.
    const std::string date = std::to_string(static_cast<long long>(std::time(nullptr)));
    for (size_t i = 0; i < files.size(); ++i) {
        // The same text is signed and put into the URL, which works because the generated remote
        // names contain nothing that needs percent-encoding.
        const std::string path = "/" + storage.bucket + "/" + files[i].remoteName;
        const std::string md5 = method == "PUT" ? files[i].md5Base64 : std::string();
        const std::string signature = StorageSignature::sign(storage.password, method, path, md5, date);
        // "next" makes curl start over with fresh options, which is why the CA file, "fail" and
        // the headers are repeated for each file.
        if (i > 0)
            config += "next\n";
        config += "url = \"https://" + storage.address + path + "\"\n";
        // Without "fail", curl would treat an HTTP error answer as a finished transfer and the
        // batch would look successful.
        config += "cacert = \"" + storage.caFile + "\"\nsilent\nshow-error\nfail\n";
        config += "header = \"Authorization: " + StorageSignature::authorization(storage.account, signature) + "\"\n";
        config += "header = \"" + std::string(StorageSignature::kDateHeader) + ": " + date + "\"\n";
        if (method == "PUT") {
            // The empty "Expect:" stops curl from asking for a 100 Continue and waiting for it
            // before it sends the body.
            config += "header = \"Content-MD5: " + md5 + "\"\nheader = \"Expect:\"\n";
            config += "upload-file = \"" + files[i].localPath + "\"\noutput = \"/dev/null\"\n";
        } else if (method == "GET") {
            config += "output = \"" + folder + "/" + std::to_string(i) + "\"\n";
        } else {
            config += "request = DELETE\noutput = \"/dev/null\"\n";
        }
    }
    return config;
}

bool runCurl(const std::string& configPath)
{
    QProcess curl;
    curl.start("curl", {"--parallel", "--parallel-max", QString::number(kParallel), "--config",
                        QString::fromStdString(configPath)});
    // Waits at most 600000 ms, ten minutes. A curl that cannot be started also ends up here, since
    // waitForFinished() then returns false.
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool curlBatch(const Storage& storage, const std::vector<BenchFile>& files, const std::string& method,
               const kelto::testing::TempDir& folder, const std::string& target)
{
    // Signing and writing the configuration fall within curl's measured time, as building the list
    // does for the library; the MD5 sums were made earlier, in makeFiles().
    const std::string configPath = folder.write("curl-" + method + ".conf", curlConfig(storage, files, method, target));
    return runCurl(configPath);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    kelto::plmsim::PlmSimProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "plmsim did not start: %s\n", server.output().c_str());
        return 1;
    }
    const Storage storage = storageOf(server);
    kelto::testing::TempDir folder;
    const std::vector<BenchFile> fstowFiles = makeFiles(folder, "fstow");
    const std::vector<BenchFile> curlFiles = makeFiles(folder, "curl");
    const std::string fstowDown = folder.file("down-fstow");
    const std::string curlDown = folder.file("down-curl");
    // curl does not create missing folders for its output files, so a placeholder is written into
    // each download folder first.
    folder.write("down-fstow/.keep", "");
    folder.write("down-curl/.keep", "");
    if (!configure(storage))
        return 1;

    // One slot per stage, so a failed stage neither stops the later ones nor skips the deletes.
    // The order matters: each download fetches what its own upload stored.
    bool ok[4] = {};
    const double fstowUp = secondsOf([&] { return fstowBatch(fstowFiles, fstowDown, false); }, ok[0]);
    const double curlUp = secondsOf([&] { return curlBatch(storage, curlFiles, "PUT", folder, curlDown); }, ok[1]);
    const double fstowGet = secondsOf([&] { return fstowBatch(fstowFiles, fstowDown, true); }, ok[2]);
    const double curlGet = secondsOf([&] { return curlBatch(storage, curlFiles, "GET", folder, curlDown); }, ok[3]);
    // Clears both sets from the service, untimed. The results are not looked at, so a failed
    // delete does not change the exit code.
    curlBatch(storage, fstowFiles, "DELETE", folder, curlDown);
    curlBatch(storage, curlFiles, "DELETE", folder, curlDown);
    server.stop();
    if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
        std::fprintf(stderr, "a transfer failed (fstow up %d, curl up %d, fstow down %d, curl down %d)\n", ok[0], ok[1],
                     ok[2], ok[3]);
        return 1;
    }
    // 64 * 4 = 256 MB each way, so 2.00 seconds prints as 128 MB/s.
    const double megabytes = kFiles * (kFileSize / 1048576.0);
    std::printf("%d files of %zu MB, %d at a time, HTTPS to plmsim on 127.0.0.1\n", kFiles, kFileSize >> 20, kParallel);
    std::printf("%-10s %10s %10s %8s\n", "", "fstow s", "curl s", "ratio");
    // The ratio is library time over curl time, so below 1 the library was faster: 1.50 s against
    // 2.00 s gives 0.75.
    std::printf("%-10s %10.2f %10.2f %8.2f   (%.0f / %.0f MB/s)\n", "upload", fstowUp, curlUp, fstowUp / curlUp,
                megabytes / fstowUp, megabytes / curlUp);
    std::printf("%-10s %10.2f %10.2f %8.2f   (%.0f / %.0f MB/s)\n", "download", fstowGet, curlGet,
                fstowGet / curlGet, megabytes / fstowGet, megabytes / curlGet);
    return 0;
}
