/*
 * Loads JSON files into maps and then answers lookups with pointers and references into them.
 * load() reads the fixed documents first, because the salts are taken from one of them, then the
 * bills of both services and the recorded replies, and stops at the first failure. The lookups
 * copy no JSON, so their results stay valid while the store lives and is not loaded again. A
 * missing or wrongly shaped entry gives null or an empty result.
 */
#include "tools/plmsim/FixtureStore.h"

#include "tools/plmsim/Digest.h"
#include "tools/plmsim/Json.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace kelto::plmsim {
namespace {

// Upper-case digits fail, so a salt has a single accepted spelling.
bool isSalt(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// Static, so that document() can return a reference to it for a name that was not loaded. Callers
// then find an object without members, which is why those that expect an array test for one.
const rapidjson::Value& emptyObject()
{
    static const rapidjson::Value empty(rapidjson::kObjectType);
    return empty;
}

} // namespace

bool FixtureStore::load(const std::string& folder, std::string& error)
{
    // Each file is listed with the type its root must have; a missing file or another root type
    // fails the load.
    const std::pair<const char*, rapidjson::Type> files[] = {
        {"users", rapidjson::kArrayType},       {"tenants", rapidjson::kArrayType},
        {"attrmaps", rapidjson::kObjectType},   {"parameters", rapidjson::kArrayType},
        {"permissions", rapidjson::kObjectType}, {"lifecycle", rapidjson::kObjectType},
        {"fileserver", rapidjson::kObjectType}, {"classify", rapidjson::kObjectType},
        {"salts", rapidjson::kObjectType},
    };
    for (const auto& [name, type] : files) {
        if (!loadDocument(folder, name, type, error))
            return false;
    }
    try {
        // These calls stand inside the try because stepping through a bill folder can throw even
        // though opening it does not.
        return loadSalts(error) && loadBills(folder, "psdm", error) && loadBills(folder, "gds", error)
            && m_replies.load((fs::path(folder) / "replies").string(), error);
    } catch (const fs::filesystem_error& failure) {
        // A folder that stops being readable half-way through a listing.
        error = failure.what();
        return false;
    }
}

bool FixtureStore::loadDocument(const std::string& folder, const std::string& name,
                                rapidjson::Type expected, std::string& error)
{
    const fs::path path = fs::path(folder) / (name + ".json");
    rapidjson::Document document;
    if (!readJsonFile(path.string(), document, error))
        return false;
    if (document.GetType() != expected) {
        error = path.string() + ": " + (expected == rapidjson::kArrayType ? "an array" : "an object")
            + " is expected";
        return false;
    }
    m_documents[name] = std::move(document);
    return true;
}

bool FixtureStore::loadBills(const std::string& folder, const std::string& service, std::string& error)
{
    const fs::path billFolder = fs::path(folder) / "bills" / service;
    std::error_code ignored;
    // The error code covers opening the folder: a service without a bill folder simply has no
    // bills. Moving to the next entry can still throw, and load() catches that.
    for (const auto& entry : fs::directory_iterator(billFolder, ignored)) {
        if (entry.path().extension() != ".json")
            continue;
        rapidjson::Document document;
        if (!readJsonFile(entry.path().string(), document, error))
            return false;
        if (!document.IsObject()) {
            error = entry.path().string() + ": an object is expected";
            return false;
        }
        // The service is part of the key, so both services may use the same bill number:
        // bills/gds/B7.json is stored as "gds/B7".
        m_bills[service + "/" + entry.path().stem().string()] = std::move(document);
    }
    return true;
}

bool FixtureStore::loadSalts(std::string& error)
{
    // Needs the "salts" document in the map already; before that, both salts would come from the
    // empty object and fail the check.
    const rapidjson::Value& salts = document("salts");
    m_saltA = textMember(salts, "saltA");
    m_saltB = textMember(salts, "saltB");
    if (isSalt(m_saltA) && isSalt(m_saltB))
        return true;
    error = "salts.json: \"saltA\" and \"saltB\" must each be 64 lower-case hexadecimal digits";
    return false;
}

const rapidjson::Value& FixtureStore::document(const std::string& name) const
{
    const auto found = m_documents.find(name);
    return found == m_documents.end() ? emptyObject() : found->second;
}

const rapidjson::Value* FixtureStore::findUser(const std::string& name) const
{
    const rapidjson::Value& users = document("users");
    if (!users.IsArray())
        return nullptr;
    // The search is linear, and the first of several users with the same name is the one found.
    for (const rapidjson::Value& user : users.GetArray()) {
        if (textMember(user, "name") == name)
            return &user;
    }
    return nullptr;
}

bool FixtureStore::passwordMatches(const rapidjson::Value& user, const std::string& password) const
{
    const std::string expected = textMember(user, "passwordSha256");
    // The salt goes in front of the password before hashing. A user without a stored hash is
    // refused for every password.
    return !expected.empty()
        && equalInConstantTime(sha256Hex(textMember(user, "passwordSalt") + password), expected);
}

bool FixtureStore::userMayUseTenant(const rapidjson::Value& user, const std::string& tenantId) const
{
    const rapidjson::Value* tenants = memberOf(user, "tenants");
    if (!tenants || !tenants->IsArray() || tenantId.empty())
        return false;
    // Elements that are not strings are passed over, so a number in the list never matches an id
    // written with the same digits.
    return std::any_of(tenants->Begin(), tenants->End(), [&](const rapidjson::Value& id) {
        return id.IsString() && tenantId == id.GetString();
    });
}

std::vector<const rapidjson::Value*> FixtureStore::tenantsOf(const rapidjson::Value& user) const
{
    std::vector<const rapidjson::Value*> result;
    const rapidjson::Value& tenants = document("tenants");
    if (!tenants.IsArray())
        return result;
    // Goes through the tenants document, not the user's list, so the result follows the order of
    // that document and leaves out ids it does not describe.
    for (const rapidjson::Value& tenant : tenants.GetArray()) {
        if (userMayUseTenant(user, textMember(tenant, "tenantId")))
            result.push_back(&tenant);
    }
    return result;
}

const rapidjson::Value* FixtureStore::attrMaps(const std::string& kind, const std::string& toolName) const
{
    // Two steps down, first the kind and then the program; an unknown name at either step ends in
    // null, as does an entry that is not an array.
    const rapidjson::Value* ofKind = memberOf(document("attrmaps"), kind.c_str());
    const rapidjson::Value* ofTool = ofKind ? memberOf(*ofKind, toolName.c_str()) : nullptr;
    return ofTool && ofTool->IsArray() ? ofTool : nullptr;
}

const rapidjson::Value* FixtureStore::lifecycleRules(const std::string& key) const
{
    const rapidjson::Value* rules = memberOf(document("lifecycle"), key.c_str());
    return rules && rules->IsObject() ? rules : nullptr;
}

const rapidjson::Value* FixtureStore::classifyTree(const std::string& service) const
{
    const rapidjson::Value* tree = memberOf(document("classify"), service.c_str());
    return tree && tree->IsObject() ? tree : nullptr;
}

const rapidjson::Value* FixtureStore::bill(const std::string& service, const std::string& billNumber) const
{
    // Builds the same key as loadBills(), so the bill number must equal the file name without
    // ".json", including its case.
    const auto found = m_bills.find(service + "/" + billNumber);
    return found == m_bills.end() ? nullptr : &found->second;
}

} // namespace kelto::plmsim
