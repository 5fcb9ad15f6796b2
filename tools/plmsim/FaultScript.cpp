#include "tools/plmsim/FaultScript.h"

#include "tools/plmsim/Json.h"

namespace kelto::plmsim {
namespace {

bool readInt(const rapidjson::Value& object, const char* name, int low, int high, int& out,
             std::string& error)
{
    const rapidjson::Value* value = memberOf(object, name);
    if (!value)
        return true;
    if (!value->IsInt() || value->GetInt() < low || value->GetInt() > high) {
        error = std::string("\"") + name + "\" must be an integer from " + std::to_string(low) + " to "
            + std::to_string(high);
        return false;
    }
    out = value->GetInt();
    return true;
}

bool readBool(const rapidjson::Value& object, const char* name, bool& out, std::string& error)
{
    const rapidjson::Value* value = memberOf(object, name);
    if (!value)
        return true;
    if (!value->IsBool()) {
        error = std::string("\"") + name + "\" must be true or false";
        return false;
    }
    out = value->GetBool();
    return true;
}

bool readCodes(const rapidjson::Value& object, std::vector<int>& out, std::string& error)
{
    const rapidjson::Value* value = memberOf(object, "pendingCodes");
    if (!value)
        return true;
    if (!value->IsArray()) {
        error = "\"pendingCodes\" must be an array of integers";
        return false;
    }
    for (const rapidjson::Value& code : value->GetArray()) {
        if (!code.IsInt()) {
            error = "\"pendingCodes\" must be an array of integers";
            return false;
        }
        out.push_back(code.GetInt());
    }
    return true;
}

} // namespace

bool FaultScript::set(const std::string& json, std::string& error)
{
    rapidjson::Document document;
    if (!parseJson(json, document) || !document.IsObject()) {
        error = "the fault must be a JSON object";
        return false;
    }
    const std::string path = textMember(document, "path");
    if (path.empty() || path.front() != '/') {
        error = "\"path\" must be a request path beginning with \"/\"";
        return false;
    }
    Fault fault;
    const rapidjson::Value* body = memberOf(document, "body");
    if (body && !body->IsString()) {
        error = "\"body\" must be a text";
        return false;
    }
    if (body)
        fault.body = std::string(body->GetString(), body->GetStringLength());
    const bool valid = readInt(document, "delayMs", 0, 600000, fault.delayMs, error)
        && readInt(document, "status", 100, 599, fault.status, error)
        && readInt(document, "times", 1, 1000000, fault.remaining, error)
        && readBool(document, "close", fault.closeConnection, error)
        && readBool(document, "pendingForever", fault.pendingForever, error)
        && readCodes(document, fault.pendingCodes, error);
    if (!valid)
        return false;
    if (fault.pendingForever && fault.pendingCodes.empty()) {
        error = "\"pendingForever\" needs at least one code in \"pendingCodes\"";
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_faults[path] = fault;
    return true;
}

void FaultScript::clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::optional<Fault> FaultScript::take(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_faults.find(path);
    if (found == m_faults.end())
        return std::nullopt;
    Fault fault = found->second;
    if (found->second.remaining > 0 && --found->second.remaining == 0)
        m_faults.erase(found);
    return fault;
}

} // namespace kelto::plmsim
