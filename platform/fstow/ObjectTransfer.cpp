/*
 * Uploads and downloads single files with libcurl and accepts a transfer only when the MD5 of both
 * sides agrees. Both directions check the remote name, let prepare() reset and sign the shared
 * handle, set their own options, and call perform(), which turns curl errors, a cancel and any
 * status but 200 into a reason. During the transfer curl calls back into a Reply, which collects
 * the headers and body. The header list from prepare() must live until perform() returns, and the
 * caller frees it. A download reaches its final name only through the PartFile's commit, after the
 * digest check.
 */
#include "platform/fstow/ObjectTransfer.h"

#include "platform/fstow/Md5Digest.h"
#include "platform/fstow/ObjectName.h"
#include "platform/fstow/PartFile.h"
#include "platform/fstow/StorageSignature.h"
#include "shared/json/BoundedJson.h"

#include <curl/curl.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <strings.h>

namespace fs = std::filesystem;

namespace kelto::fstow {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long kStallSeconds = 60;
// Limits the memory a reply kept as text can take; what comes after is received and dropped.
constexpr size_t kMaxReplyText = 64 * 1024;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileClose>;

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    return text.substr(start);
}

// The message of a service reply {"message": ...}, else its first bytes.
std::string serviceMessage(const std::string& body)
{
    rapidjson::Document document;
    // The type checks come before the member access because RapidJSON asserts on a lookup in a
    // value that is not an object. Any other body, such as an HTML error page, is cut to 200
    // bytes.
    if (!json::parseBoundedJson(document, body).IsError() && document.IsObject()) {
        const auto message = document.FindMember("message");
        if (message != document.MemberEnd() && message->value.IsString())
            return message->value.GetString();
    }
    return body.substr(0, 200);
}

} // namespace

// What came back for one request. A download streams its body into `sink`
// (only for HTTP 200; other bodies are kept as text to explain the failure).
struct ObjectTransfer::Reply {
    CURL* curl = nullptr;
    std::string text;
    std::string contentMd5;
    std::FILE* sink = nullptr;
    Md5Digest* digest = nullptr;
    bool sinkFailed = false;

    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* reply = static_cast<Reply*>(self);
        const size_t bytes = size * count;
        long status = 0;
        // The status line and headers arrive before the body, so the status is already known here
        // and decides where the bytes go. An upload has no sink, so its 200 reply becomes text for
        // upload() to parse.
        curl_easy_getinfo(reply->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status == 200 && reply->sink) {
            if (std::fwrite(data, 1, bytes, reply->sink) != bytes) {
                reply->sinkFailed = true;
                // Returning fewer bytes than were offered makes curl abort with a write error; the
                // flag lets perform() name the local file as the cause.
                return 0;
            }
            reply->digest->update(data, bytes);
            return bytes;
        }
        // The full count is returned below even when the text is cut, since a smaller one would
        // abort the transfer and hide the HTTP status.
        if (reply->text.size() < kMaxReplyText)
            reply->text.append(data, std::min(bytes, kMaxReplyText - reply->text.size()));
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* reply = static_cast<Reply*>(self);
        const std::string line(data, size * count);
        const size_t colon = line.find(':');
        // The name is compared without regard to case, as HTTP requires. The length test against
        // 11 is needed because a shorter name such as "Content" would match as a prefix.
        if (colon != std::string::npos && strncasecmp(line.c_str(), "Content-MD5", colon) == 0 && colon == 11)
            reply->contentMd5 = trimmed(line.substr(colon + 1));
        return size * count;
    }
};

// The settings and the flag are held by reference, so both must outlive this object. The flag is
// atomic because another thread may set it while a transfer runs.
ObjectTransfer::ObjectTransfer(const StowSettings& settings, const std::atomic<bool>& cancelled)
    : m_settings(settings), m_cancelled(cancelled), m_curl(curl_easy_init())
{
}

// A non-zero answer makes curl end with CURLE_ABORTED_BY_CALLBACK, which perform() reports as
// kCancelledReason.
int ObjectTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Called while bytes move and about once a second while the service is
    // silent, so a cancel ends a slow transfer soon.
    return static_cast<ObjectTransfer*>(self)->m_cancelled.load() ? 1 : 0;
}

ObjectTransfer::~ObjectTransfer()
{
    curl_easy_cleanup(m_curl);
}

curl_slist* ObjectTransfer::prepare(const char* method, const std::string& path, const std::string& contentMd5)
{
    // Clears options left by the previous request, such as upload mode or its freed header list,
    // but keeps the open connection for reuse.
    curl_easy_reset(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_URL, m_settings.url(path).c_str());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "https,http");
    // Without this curl may use signals for timeouts, which does not work with several transfer
    // threads.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // Curl calls the progress function only when progress is switched on, so a cancel would go
    // unnoticed without this line.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &ObjectTransfer::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    if (!m_settings.caFile().empty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, m_settings.caFile().c_str());

    // The same date string goes into the signature and the date header; the two must match for the
    // service to verify the request.
    const std::string date = std::to_string(static_cast<long long>(std::time(nullptr)));
    const std::string signature = StorageSignature::sign(m_settings.secret(), method, path, contentMd5, date);
    curl_slist* headers = nullptr;
    // An empty entry is skipped below, so a GET has no Content-MD5 line. "Expect:" without a value
    // removes curl's own header, so an upload does not wait for a "100 Continue".
    const std::string lines[] = {
        std::string("Authorization: ") + StorageSignature::authorization(m_settings.account(), signature),
        std::string(StorageSignature::kDateHeader) + ": " + date,
        std::string(StorageSignature::kTenantHeader) + ": " + m_settings.tenantId(),
        contentMd5.empty() ? std::string() : "Content-MD5: " + contentMd5,
        "Expect:",
    };
    for (const std::string& line : lines) {
        if (!line.empty())
            headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
    return headers;
}

bool ObjectTransfer::perform(Reply& reply, std::string& reason)
{
    reply.curl = m_curl;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Reply::onBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &Reply::onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &reply);
    const CURLcode result = curl_easy_perform(m_curl);
    // Checked ahead of the curl result, which would only say that a write callback failed.
    if (reply.sinkFailed) {
        reason = "the local file cannot be written";
        return false;
    }
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        reason = kCancelledReason;
        return false;
    }
    if (result != CURLE_OK) {
        // The buffer holds curl's detailed message but may stay empty, in which case the general
        // text for the code is used.
        reason = std::string("transfer failed: ") + (errorText[0] ? errorText : curl_easy_strerror(result));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        reason = "the storage service answered " + std::to_string(status) + ": " + serviceMessage(reply.text);
        return false;
    }
    return true;
}

TransferOutcome ObjectTransfer::upload(const TransferItem& item)
{
    std::string reason;
    if (!ObjectName::isSafe(item.remoteName, reason))
        return {false, reason};
    Md5Digest digest;
    std::error_code error;
    const auto size = fs::file_size(item.localPath, error);
    FilePointer file(error ? nullptr : std::fopen(item.localPath.c_str(), "rb"));
    // The digest is computed first because it is sent as a header ahead of the body. ofFile()
    // opens the file itself, so this stream still stands at the start for curl to read.
    if (!file || !Md5Digest::ofFile(item.localPath, digest))
        return {false, "the local file cannot be read: " + item.localPath};

    curl_slist* headers = prepare("PUT", m_settings.uploadPath(item.remoteName), digest.base64());
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    // No read callback is set, so curl reads this FILE with its default, fread.
    curl_easy_setopt(m_curl, CURLOPT_READDATA, file.get());
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    Reply reply;
    const bool done = perform(reply, reason);
    curl_slist_free_all(headers);
    if (!done)
        return {false, reason};

    rapidjson::Document stored;
    const bool parsed = !json::parseBoundedJson(stored, reply.text).IsError();
    const auto name = stored.IsObject() ? stored.FindMember("name") : stored.MemberEnd();
    const auto md5 = stored.IsObject() ? stored.FindMember("md5") : stored.MemberEnd();
    if (!parsed || !stored.IsObject() || name == stored.MemberEnd() || !name->value.IsString()
        || md5 == stored.MemberEnd() || !md5->value.IsString())
        return {false, "the storage service's reply cannot be read"};
    // A plain text comparison against lower-case hex digits, so the service has to answer in lower
    // case.
    if (digest.hex() != md5->value.GetString())
        return {false, "the stored object's MD5 differs from the local file's"};
    return {true, name->value.GetString()};
}

TransferOutcome ObjectTransfer::download(const TransferItem& item)
{
    std::string reason;
    if (!ObjectName::isSafe(item.remoteName, reason))
        return {false, reason};
    std::error_code error;
    // An existing file that may not be covered counts as done: no request is made, and its content
    // is not compared with the stored object.
    if (!item.cover && fs::exists(item.localPath, error))
        return {true, item.localPath};

    // Its destructor removes the temporary file on every return before a successful commit.
    PartFile file;
    if (!file.create(item.localPath, reason))
        return {false, reason};
    Md5Digest digest;
    Reply reply;
    reply.sink = file.stream();
    reply.digest = &digest;
    curl_slist* headers = prepare("GET", m_settings.objectPath(item.remoteName), std::string());
    bool done = perform(reply, reason);
    curl_slist_free_all(headers);
    // Must precede base64(), which is empty until the digest has ended.
    digest.finish();
    // Both checks apply only to a completed request, so the reason set by perform() is not
    // overwritten.
    if (done && reply.contentMd5.empty()) {
        reason = "the storage service sent no MD5 for the object";
        done = false;
    } else if (done && reply.contentMd5 != digest.base64()) {
        reason = "the downloaded bytes do not match the object's MD5";
        done = false;
    }
    if (!done || !file.commit(reason))
        return {false, reason};
    return {true, item.localPath};
}

} // namespace kelto::fstow
