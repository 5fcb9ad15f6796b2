/*
 * Keeps scripted faults by path in a map that requests and tests share under one mutex. set()
 * checks the whole JSON text before it touches the map, take() gives a request its own copy of a
 * fault and counts the stored one down, and delay() sleeps on a condition variable that stop()
 * signals.
 */
#include "tools/plmsim/FaultScript.h"

#include "tools/plmsim/Json.h"

#include <chrono>

namespace kelto::plmsim {
namespace {

// An absent member counts as success and leaves `out` alone, so the defaults of Fault stay in
// force, such as -1 for `remaining`.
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
    // Codes are appended as they are checked, so a bad element leaves the earlier ones in `out`;
    // set() then discards the whole fault.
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
    // The chain ends at the first bad member, so `error` describes that one. "times" starts at 1
    // because a stored count of 0 would never be counted down.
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
    auto found = m_faults.find(path);
    // Else a fault whose path ends in "*" and begins like this one
    // ("/bucket/att-1/*" covers the objects of one attachment).
    for (auto it = m_faults.begin(); found == m_faults.end() && it != m_faults.end(); ++it) {
        const std::string& key = it->first;
        if (key.back() == '*' && path.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0)
            found = it;
    }
    if (found == m_faults.end())
        return std::nullopt;
    // The copy is made first because the erase below destroys the entry. With "times" 2, the first
    // request leaves 1 and the second brings it to 0 and removes the fault; -1 is never counted
    // down.
    Fault fault = found->second;
    if (found->second.remaining > 0 && --found->second.remaining == 0)
        m_faults.erase(found);
    return fault;
}

bool FaultScript::delay(const Fault& fault)
{
    // Waiting releases the mutex, so other requests can still take faults during a long delay.
    // Once m_stopping is set, the wait returns at once.
    std::unique_lock lock(m_mutex);
    return !m_stopSignal.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [this] { return m_stopping; });
}

void FaultScript::stop()
{
    {
        // The flag changes under the mutex so that a waiter cannot test it, miss the notification
        // and then sleep out its full delay.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
}

} // namespace kelto::plmsim
