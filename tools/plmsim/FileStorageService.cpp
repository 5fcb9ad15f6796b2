/*
 * Serves stored objects over HTTP through two families of routes, which differ in the key that
 * signs them and in who chooses the object name. Each handler first calls admit(), which either
 * gives the reply itself or lets the handler go on to the object store. Objects are kept with
 * their MD5 in hexadecimal, while the Content-MD5 header carries the same digest in Base64.
 * Recorded files are stored before the routes are added, so they can be fetched from the first
 * request on.
 */
#include "tools/plmsim/FileStorageService.h"

#include "platform/fstow/Md5Digest.h"
#include "platform/fstow/ObjectName.h"
#include "platform/fstow/StorageSignature.h"
#include "tools/plmsim/Digest.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/FaultScript.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/RecordedFiles.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <regex>

namespace kelto::plmsim {
namespace {

using kelto::fstow::Md5Digest;
using kelto::fstow::ObjectName;
using kelto::fstow::StorageSignature;

// Upper limit of one write when an object is sent, and also the length announced for a reply that
// is dropped without a body.
constexpr size_t kDropChunk = 64 * 1024;

void fail(httplib::Response& response, int status, const std::string& message)
{
    response.status = status;
    response.set_content(codeReply(status, message), kJsonContentType);
}

std::string md5Base64(const std::string& bytes)
{
    Md5Digest digest;
    digest.update(bytes.data(), bytes.size());
    digest.finish();
    return digest.base64();
}

// Turns each pair of digits into one byte, "0aff" into the two bytes 0x0a and 0xff. A last
// unpaired digit is ignored, and std::stoi throws when a pair does not begin with a hexadecimal
// digit.
std::string rawFromHex(const std::string& hex)
{
    std::string raw;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return raw;
}

// Puts a backslash before each character that is special in a pattern, so the configured bucket
// name matches literally in a route: "a.b" becomes "a\.b" and no longer matches "axb".
std::string regexEscaped(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The extension of a file name, letters and digits only.
std::string extensionOf(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    std::string extension;
    if (dot == std::string::npos)
        return extension;
    // Other characters are dropped, not refused: "part.p-d_f" gives ".pdf", "a.tar.gz" gives
    // ".gz", and "name." gives an empty text without a dot.
    for (char c : fileName.substr(dot + 1)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            extension += c;
    }
    return extension.empty() ? extension : "." + extension;
}

} // namespace

FileStorageService::FileStorageService(const FixtureStore& fixtures, const std::string& folder, FaultScript& faults)
    : m_fixtures(fixtures), m_objects(folder), m_faults(faults)
{
}

bool FileStorageService::addRoutes(httplib::Server& http, std::string& error)
{
    if (!m_objects.open(error))
        return false;
    for (const RecordedFiles::File& file : RecordedFiles::of(m_fixtures.replies())) {
        if (!m_objects.put(file.objectName, file.content, md5Hex(file.content), error))
            return false;
    }
    using Request = httplib::Request;
    using Response = httplib::Response;
    // The group takes in slashes too, so an object name may have several segments.
    const std::string bucket = "/" + regexEscaped(textMember(m_fixtures.fileServerConfig(), "sbuck")) + "/(.+)";
    http.Put(bucket, [this](const Request& q, Response& r) { store(q, r, q.matches[1], Signer::Account); });
    http.Get(bucket, [this](const Request& q, Response& r) { fetch(q, r, q.matches[1], Signer::Account); });
    http.Delete(bucket, [this](const Request& q, Response& r) { erase(q, r, q.matches[1], Signer::Account); });
    // The name in the path lends the stored object its extension and nothing else; the client
    // learns the generated name from the reply.
    http.Put("/fastdfs/upload/([^/]+)", [this](const Request& q, Response& r) {
        store(q, r, fastDfsName(q.matches[1]), Signer::DataKey);
    });
    // The group starts after the leading slash, so what it captures has the form fastDfsName()
    // produced at upload.
    const std::string fastDfsObject = "/(group1/M00/.+)";
    http.Get(fastDfsObject, [this](const Request& q, Response& r) { fetch(q, r, q.matches[1], Signer::DataKey); });
    http.Delete(fastDfsObject, [this](const Request& q, Response& r) { erase(q, r, q.matches[1], Signer::DataKey); });
    return true;
}

std::string FileStorageService::fastDfsName(const std::string& fileName)
{
    // The first four digits become two folder levels, which spreads the objects out: an id
    // beginning "3fa2" lands in group1/M00/3f/a2/.
    const std::string id = randomHex(16);
    return "group1/M00/" + id.substr(0, 2) + "/" + id.substr(2, 2) + "/" + id + extensionOf(fileName);
}

bool FileStorageService::signatureValid(const httplib::Request& request, Signer signer, std::string& refusal) const
{
    const rapidjson::Value& config = m_fixtures.fileServerConfig();
    std::string account;
    std::string signature;
    if (!StorageSignature::parseAuthorization(request.get_header_value("Authorization"), account, signature)) {
        refusal = "the request is not signed";
        return false;
    }
    const std::string date = request.get_header_value(StorageSignature::kDateHeader);
    // Text that is not a number becomes 0, the start of the epoch, and is judged by the same
    // window. The difference is taken as an absolute value, so a clock running ahead is limited
    // like one running behind.
    const long long sent = std::atoll(date.c_str());
    if (date.empty() || std::llabs(static_cast<long long>(std::time(nullptr)) - sent) > StorageSignature::kAllowedSkewSeconds) {
        refusal = "the request time is missing or too far from the service's clock";
        return false;
    }
    // The account name is compared for the bucket routes alone; with the data key the signature
    // decides by itself.
    if (signer == Signer::Account && account != textMember(config, "saccount")) {
        refusal = "unknown account";
        return false;
    }
    const std::string secret = textMember(config, signer == Signer::Account ? "spwd" : "dkey");
    // The announced Content-MD5 is part of what is signed, and store() compares it with the body,
    // so a signature made for one body does not fit another.
    const std::string expected = StorageSignature::sign(secret, request.method, request.path,
                                                        request.get_header_value("Content-MD5"), date);
    // An empty secret is refused outright, so a configuration without the key cannot admit a
    // request signed with an empty one.
    if (secret.empty() || !equalInConstantTime(expected, signature)) {
        refusal = "the signature does not match";
        return false;
    }
    return true;
}

// The order matters: the fault is taken last, so a request refused for its signature or name does
// not use up one of the fault's "times".
bool FileStorageService::admit(const httplib::Request& request, httplib::Response& response, const std::string& name,
                               Signer signer, bool& dropMidway)
{
    std::string refusal;
    if (!signatureValid(request, signer, refusal)) {
        fail(response, 403, refusal);
        return false;
    }
    if (!ObjectName::isSafe(name, refusal)) {
        fail(response, 400, refusal);
        return false;
    }
    // The fault is looked up by the request path, not the object name, so an upload to
    // /fastdfs/upload/ is matched by the path the client used. Without a fault, the default one
    // passes through the checks below unchanged.
    const Fault fault = m_faults.take(request.path).value_or(Fault{});
    if (fault.delayMs > 0 && !m_faults.delay(fault)) {
        fail(response, 503, "the service is stopping");
        return false;
    }
    // "close" takes precedence over a scripted status. A scripted body becomes the message of the
    // envelope here, not the raw reply.
    if (fault.status != 0 && !fault.closeConnection) {
        fail(response, fault.status, fault.body.value_or("scripted failure"));
        return false;
    }
    // The reply announces a body, but its provider fails at the first call, which makes the server
    // drop the connection. The handler then returns early, so nothing has been stored or deleted.
    if (fault.closeConnection && request.method != "GET") {
        response.set_content_provider(kDropChunk, "application/octet-stream",
                                      [](size_t, size_t, httplib::DataSink&) { return false; });
        return false;
    }
    dropMidway = fault.closeConnection;
    return true;
}

void FileStorageService::store(const httplib::Request& request, httplib::Response& response, const std::string& name,
                               Signer signer)
{
    bool dropMidway = false;
    if (!admit(request, response, name, signer, dropMidway))
        return;
    const std::string announced = request.get_header_value("Content-MD5");
    // Checked before the store is touched, so a body damaged on the way does not replace an
    // existing object.
    if (announced.empty() || announced != md5Base64(request.body)) {
        fail(response, 400, "the body does not match its Content-MD5");
        return;
    }
    const std::string md5 = md5Hex(request.body);
    std::string error;
    if (!m_objects.put(name, request.body, md5, error)) {
        fail(response, 500, "the object cannot be stored: " + error);
        return;
    }
    rapidjson::Document stored(rapidjson::kObjectType);
    auto& allocator = stored.GetAllocator();
    stored.AddMember("name", rapidjson::Value(name.c_str(), allocator), allocator);
    stored.AddMember("md5", rapidjson::Value(md5.c_str(), allocator), allocator);
    stored.AddMember("size", static_cast<uint64_t>(request.body.size()), allocator);
    response.set_header("ETag", "\"" + md5 + "\"");
    response.set_content(compactJson(stored), kJsonContentType);
}

void FileStorageService::fetch(const httplib::Request& request, httplib::Response& response, const std::string& name,
                               Signer signer)
{
    bool drop = false;
    if (!admit(request, response, name, signer, drop))
        return;
    // The content provider runs after this handler has returned, so the object is shared with the
    // lambda, which keeps the bytes alive until sending ends.
    auto object = std::make_shared<ObjectStore::Object>();
    switch (m_objects.get(name, *object)) {
    case ObjectStore::ReadResult::Missing:
        fail(response, 404, "no such object");
        return;
    case ObjectStore::ReadResult::Damaged:
        fail(response, 500, "the stored object is damaged");
        return;
    case ObjectStore::ReadResult::Found:
        break;
    }
    // The header needs the Base64 of the 16 raw bytes, not of the 32 digits that spell them.
    response.set_header("Content-MD5", Md5Digest::toBase64(rawFromHex(object->md5Hex)));
    response.set_header("ETag", "\"" + object->md5Hex + "\"");
    const size_t sendable = drop ? object->content.size() / 2 : object->content.size();
    // The full length is announced even when half is to be sent, so the client can notice the
    // loss. For 200000 bytes with a drop, `sendable` is 100000: the writes are 65536 and 34464
    // bytes, and the call at offset 100000 returns false, which ends the connection.
    response.set_content_provider(object->content.size(), "application/octet-stream",
                                  [object, sendable](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset >= sendable)
                                          return false;
                                      const size_t count = std::min(kDropChunk, sendable - offset);
                                      return sink.write(object->content.data() + offset, count);
                                  });
}

void FileStorageService::erase(const httplib::Request& request, httplib::Response& response, const std::string& name,
                               Signer signer)
{
    bool dropMidway = false;
    if (!admit(request, response, name, signer, dropMidway))
        return;
    if (!m_objects.remove(name)) {
        fail(response, 404, "no such object");
        return;
    }
    response.set_content(codeReply(200, "deleted"), kJsonContentType);
}

} // namespace kelto::plmsim
