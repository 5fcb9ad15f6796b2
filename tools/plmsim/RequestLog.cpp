#include "tools/plmsim/RequestLog.h"

#include "tools/plmsim/Json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kelto::plmsim {
namespace {

constexpr const char* kPasswordKey = "ick";

bool maskPasswords(rapidjson::Value& value)
{
    bool masked = false;
    if (value.IsObject()) {
        for (auto& member : value.GetObject()) {
            if (member.name == kPasswordKey) {
                member.value.SetString("***");
                masked = true;
            } else {
                masked = maskPasswords(member.value) || masked;
            }
        }
    } else if (value.IsArray()) {
        for (rapidjson::Value& element : value.GetArray())
            masked = maskPasswords(element) || masked;
    }
    return masked;
}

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

void writePairs(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* name,
                const std::multimap<std::string, std::string, httplib::detail::ci>& pairs)
{
    writer.Key(name);
    writer.StartObject();
    for (const auto& [key, value] : pairs) {
        writeText(writer, key);
        writeText(writer, value);
    }
    writer.EndObject();
}

} // namespace

void RequestLog::add(const httplib::Request& request)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("method");
    writeText(writer, request.method);
    writer.Key("path");
    writeText(writer, request.path);
    writer.Key("query");
    writer.StartObject();
    for (const auto& [key, value] : request.params) {
        writeText(writer, key);
        writeText(writer, value);
    }
    writer.EndObject();
    writePairs(writer, "headers", request.headers);
    writer.Key("body");
    writeText(writer, loggedBody(request.body));
    writer.EndObject();

    std::lock_guard lock(m_mutex);
    m_entries.emplace_back(buffer.GetString(), buffer.GetSize());
    if (m_entries.size() > kMaximumEntries)
        m_entries.pop_front();
}

std::string RequestLog::toJson() const
{
    std::lock_guard lock(m_mutex);
    std::string json = "[";
    for (const std::string& entry : m_entries) {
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
