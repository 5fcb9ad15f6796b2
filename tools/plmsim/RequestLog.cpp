/*
 * Turns each received request into one finished JSON text and keeps the texts in a bounded queue
 * shared by threads. add() masks and serialises into a local buffer first and takes the lock only
 * to append, so a large body does not hold up other requests. Because the entries are complete
 * JSON objects, toJson() only has to join them with commas.
 */
#include "tools/plmsim/RequestLog.h"

#include "tools/plmsim/Digest.h"
#include "tools/plmsim/Json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <iterator>
#include <strings.h>

namespace kelto::plmsim {
namespace {

constexpr const char* kPasswordKey = "ick";
constexpr size_t kFingerprintDigits = 8;

// Headers and query parameters that carry a token or the session's wbat.
bool isTokenName(const std::string& name)
{
    static const char* const names[] = {"Kog_access_token", "plx1", "wb_at", "plmParam1", "accesstoken"};
    return std::any_of(std::begin(names), std::end(names),
                       [&name](const char* token) { return strcasecmp(name.c_str(), token) == 0; });
}

// Descends through objects and arrays, replaces the value under kPasswordKey whatever its type,
// and tells the caller whether anything was replaced.
bool maskPasswords(rapidjson::Value& value)
{
    bool masked = false;
    if (value.IsObject()) {
        for (auto& member : value.GetObject()) {
            if (member.name == kPasswordKey) {
                member.value.SetString("***");
                masked = true;
            } else {
                // The recursive call stands before the || so that it still runs once something has
                // been masked; the other way round, later members would be skipped.
                masked = maskPasswords(member.value) || masked;
            }
        }
    } else if (value.IsArray()) {
        for (rapidjson::Value& element : value.GetArray())
            masked = maskPasswords(element) || masked;
    }
    return masked;
}

// A body is logged exactly as it arrived unless something in it was masked; only then is it
// written anew in compact form. A body that does not parse cannot be masked member by member, so
// it is withheld when the key's text occurs in it.
std::string loggedBody(const std::string& body)
{
    rapidjson::Document document;
    if (body.empty() || !parseJson(body, document))
        return body.find(kPasswordKey) == std::string::npos ? body : "(unreadable body withheld)";
    return maskPasswords(document) ? compactJson(document) : body;
}

void writeText(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::string& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

template <typename Pairs>
void writePairs(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* name, const Pairs& pairs)
{
    writer.Key(name);
    writer.StartObject();
    for (const auto& [key, value] : pairs) {
        writeText(writer, key);
        writeText(writer, isTokenName(key) ? RequestLog::masked(value) : value);
    }
    writer.EndObject();
}

} // namespace

std::string RequestLog::masked(const std::string& token)
{
    return token.empty() ? token : "***" + sha256Hex(token).substr(0, kFingerprintDigits);
}

void RequestLog::add(const httplib::Request& request)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("method");
    writeText(writer, request.method);
    writer.Key("path");
    writeText(writer, request.path);
    writePairs(writer, "query", request.params);
    writePairs(writer, "headers", request.headers);
    writer.Key("body");
    writeText(writer, loggedBody(request.body));
    writer.EndObject();

    std::lock_guard lock(m_mutex);
    m_entries.emplace_back(buffer.GetString(), buffer.GetSize());
    // Each call adds one entry and drops at most one, the oldest, which holds the queue at
    // kMaximumEntries.
    if (m_entries.size() > kMaximumEntries)
        m_entries.pop_front();
}

std::string RequestLog::toJson() const
{
    std::lock_guard lock(m_mutex);
    std::string json = "[";
    for (const std::string& entry : m_entries) {
        // More than the opening bracket means an entry is already there. An empty log gives "[]".
        if (json.size() > 1)
            json += ',';
        json += entry;
    }
    return json + "]";
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace kelto::plmsim
