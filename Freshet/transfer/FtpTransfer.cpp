/*
 * Moves single files to and from an FTP server with curl, blocking until each transfer ends. Each
 * operation turns the server and path into a URL, opens a fresh handle with the common options,
 * adds its own callbacks and hands it to perform, which keeps the outcome for later questions such
 * as remoteFileWasMissing. Downloads are written to a part file that is committed only after
 * success; uploads are read into memory first and can be renamed into place on the server. The one
 * shared instance also keeps curl's global state for the life of the program.
 */
#include "Freshet/transfer/FtpTransfer.h"

#include "Freshet/engine/UpdateSteps.h"
#include "platform/fstow/PartFile.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Frees the handle on each early return of the operations below.
struct HandleRelease {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<CURL, HandleRelease>;

struct ListRelease {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CommandList = std::unique_ptr<curl_slist, ListRelease>;

// A transfer slower than this many bytes a second for the stall limit ends.
constexpr long kLowestSpeed = 1;

// What intoFile needs between calls: the open part file, the most bytes it may take and the bytes
// taken so far.
struct Sink {
    std::FILE* file = nullptr;
    std::int64_t largest = 0;
    std::int64_t received = 0;
};

// Returning less than was offered ends the transfer with a write error.
size_t intoFile(char* data, size_t size, size_t count, void* target)
{
    Sink& sink = *static_cast<Sink*>(target);
    // Tested before writing, so the file never grows past the limit. With a largest of 100 and 90
    // received, a block of 10 still fits, while one of 16 is refused whole.
    if (static_cast<std::int64_t>(size * count) > sink.largest - sink.received)
        return 0;
    // fwrite counts items, curl expects bytes. A full disk gives a smaller number and so ends the
    // transfer too.
    const size_t written = std::fwrite(data, size, count, sink.file) * size;
    sink.received += static_cast<std::int64_t>(written);
    // Reports this file's running total, not the size of the block.
    UpdateSteps::received(sink.received);
    return written;
}

size_t discard(char*, size_t size, size_t count, void*)
{
    // Claims the whole block as taken, since a smaller number would fail the transfer.
    return size * count;
}

struct Upload {
    QByteArray bytes;
    qint64 sent = 0;
};

size_t fromMemory(char* buffer, size_t size, size_t count, void* source)
{
    Upload& upload = *static_cast<Upload*>(source);
    const qint64 left = upload.bytes.size() - upload.sent;
    // 40 bytes through a buffer of 16 go out as 16, 16 and 8; a further call gives 0, which curl
    // takes as the end of the data.
    const qint64 taken = std::min<qint64>(left, static_cast<qint64>(size * count));
    std::memcpy(buffer, upload.bytes.constData() + upload.sent, static_cast<size_t>(taken));
    upload.sent += taken;
    return static_cast<size_t>(taken);
}

} // namespace

struct FtpTransfer::Account {
    QByteArray user;
    QByteArray password;
    int port = 0;
};

FtpTransfer& FtpTransfer::instance()
{
    // Built at the first call, so curl's global setup is done before this class opens a handle.
    static FtpTransfer transfer;
    return transfer;
}

FtpTransfer::FtpTransfer()
{
    curl_global_init(CURL_GLOBAL_ALL);
}

FtpTransfer::~FtpTransfer()
{
    curl_global_cleanup();
}

// The server's name goes into the URL unescaped, so characters that would end or split the host
// part are refused: in "a@b" curl would take "a" for a user and "b" for the host.
bool FtpTransfer::isUsableServer(const QString& server)
{
    if (server.isEmpty())
        return false;
    for (const QChar c : server) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSpace() || QStringLiteral("/@?#\\").contains(c))
            return false;
    }
    return true;
}

QString FtpTransfer::transferUrl(const QString& server, const QString& remotePath)
{
    if (!isUsableServer(server))
        return {};
    QStringList segments;
    for (const QString& segment : remotePath.split(QLatin1Char('/')))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return QStringLiteral("ftp://") + server + segments.join(QLatin1Char('/'));
}

// The account's texts stay alive in `account` for as long as the handle.
void* FtpTransfer::openHandle(const QString& url, const Account& account) const
{
    if (url.isEmpty()) {
        std::fputs("the FTP server's name is not usable\n", stderr);
        return nullptr;
    }
    CURL* handle = curl_easy_init();
    if (!handle)
        return nullptr;
    // curl copies the texts it is given as options, so the temporary may go at the end of the
    // line.
    curl_easy_setopt(handle, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(handle, CURLOPT_PORT, static_cast<long>(account.port));
    curl_easy_setopt(handle, CURLOPT_USERNAME, account.user.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, account.password.constData());
    // Keeps curl from using signals for its timeouts, which would reach the whole process.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectLimit.count()));
    // There is no limit on the total time: a large file may take long as long as bytes keep
    // coming, and only a stall ends it.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowestSpeed);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_stallLimit.count()));
    return handle;
}

bool FtpTransfer::perform(void* handle)
{
    const CURLcode code = curl_easy_perform(static_cast<CURL*>(handle));
    // Stored after a success as well, so an earlier failure does not linger.
    m_lastFailure = {static_cast<int>(code), code == CURLE_OK ? QString() : QString::fromUtf8(curl_easy_strerror(code))};
    if (code != CURLE_OK)
        std::fprintf(stderr, "curl told us %d: %s\n", static_cast<int>(code), curl_easy_strerror(code));
    return code == CURLE_OK;
}

bool FtpTransfer::remoteFileWasMissing() const
{
    // Speaks of the latest recorded outcome, so it has to be asked before the next transfer.
    return m_lastFailure.code == CURLE_REMOTE_FILE_NOT_FOUND;
}

bool FtpTransfer::FtpDownload(const QString& remotePath, const QString& localPath)
{
    UpdateSteps::step();
    const Account account{m_user.toUtf8(), m_password.toUtf8(), m_port};
    Handle handle(static_cast<CURL*>(openHandle(transferUrl(m_server, remotePath), account)));
    if (!handle)
        return false;
    kelto::fstow::PartFile part;
    std::string reason;
    if (!part.create(localPath.toStdString(), reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
    Sink sink{part.stream(), m_largestDownload};
    // Lets curl refuse a file whose announced size is too large before any of it is fetched;
    // intoFile counts what really arrives.
    curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_largestDownload));
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, intoFile);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);
    if (!perform(handle.get()))
        return false;
    // Reached only after a complete transfer, so a broken download is never committed under the
    // local name.
    if (!part.commit(reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
    return true;
}

bool FtpTransfer::FtpUpload(const QString& remotePath, const QString& localPath)
{
    return upload(remotePath, localPath, {});
}

bool FtpTransfer::FtpUploadReplacing(const QString& remotePath, const QString& localPath)
{
    // For "/d/a.txt" the upload goes to "/d/a.txt.part", then RNFR a.txt.part and RNTO a.txt put
    // it in place. A path ending in "/" has no file name and is refused.
    const QString name = remotePath.section(QLatin1Char('/'), -1);
    const QString partName = name + QStringLiteral(".part");
    if (name.isEmpty())
        return false;
    // The server runs these in the folder the upload ended in, the target's.
    return upload(remotePath + QStringLiteral(".part"), localPath,
                  {QStringLiteral("RNFR ") + partName, QStringLiteral("RNTO ") + name});
}

bool FtpTransfer::upload(const QString& remotePath, const QString& localPath, const QStringList& afterwards)
{
    QFile file(localPath);
    // Set ahead of the checks, so that the two returns below leave this failure and not the one of
    // an earlier transfer.
    m_lastFailure = {CURLE_READ_ERROR, QStringLiteral("the local file cannot be read: ") + localPath};
    if (!file.open(QIODevice::ReadOnly)) {
        std::fputs("File error", stderr);
        return false;
    }
    Upload upload;
    upload.bytes = file.readAll();
    // readAll gives no error of its own, so a short read shows only in the size.
    if (upload.bytes.size() != file.size()) {
        std::fputs("Reading error", stderr);
        return false;
    }
    const Account account{m_user.toUtf8(), m_password.toUtf8(), m_port};
    Handle handle(static_cast<CURL*>(openHandle(transferUrl(m_server, remotePath), account)));
    if (!handle) {
        m_lastFailure = {CURLE_URL_MALFORMAT, QStringLiteral("the FTP server's name is not usable")};
        return false;
    }
    curl_easy_setopt(handle.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_READFUNCTION, fromMemory);
    curl_easy_setopt(handle.get(), CURLOPT_READDATA, &upload);
    // With the size known, curl can report an upload that ended short.
    curl_easy_setopt(handle.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.bytes.size()));
    // Makes missing folders on the way and, if making one fails, tries to enter it once more, as
    // another client may have just made it.
    curl_easy_setopt(handle.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    CommandList commands;
    for (const QString& command : afterwards) {
        curl_slist* appended = curl_slist_append(commands.get(), command.toUtf8().constData());
        if (!appended)
            return false;
        // Append returns the head of the list, the same pointer from the second command on.
        // Without the release, reset would free the list it is about to keep. If append fails,
        // `commands` still owns the old list.
        commands.release();
        commands.reset(appended);
    }
    // curl keeps only the pointer, so the list has to live until perform returns. The commands run
    // only after a good transfer, and a refused one makes the whole upload fail.
    if (commands)
        curl_easy_setopt(handle.get(), CURLOPT_POSTQUOTE, commands.get());
    return perform(handle.get());
}

bool FtpTransfer::FtpTestConnection()
{
    return FtpTestConnection(m_server, m_port, m_user, m_password);
}

// Takes its account as arguments, so settings can be tried without storing them. The outcome still
// replaces the last failure.
bool FtpTransfer::FtpTestConnection(const QString& server, int port, const QString& user, const QString& password)
{
    const Account account{user.toUtf8(), password.toUtf8(), port};
    // The login folder's listing: the URL ends with its "/".
    Handle handle(static_cast<CURL*>(openHandle(transferUrl(server, QStringLiteral("/")), account)));
    if (!handle)
        return false;
    // Without a write function curl would print the listing to standard output.
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, discard);
    return perform(handle.get());
}
