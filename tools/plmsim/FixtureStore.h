#pragma once
#include "tools/plmsim/ReplyCatalog.h"

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

namespace kelto::plmsim {

// The server's fixed state, read once from a data folder of JSON files (see
// README.md beside this file for the format) and read-only afterwards, so the
// request threads share it without locks.
class FixtureStore {
public:
    // Reads every fixture; on failure `error` names the file and the fault.
    bool load(const std::string& folder, std::string& error);

    const rapidjson::Value* findUser(const std::string& name) const;
    bool passwordMatches(const rapidjson::Value& user, const std::string& password) const;
    bool userMayUseTenant(const rapidjson::Value& user, const std::string& tenantId) const;
    std::vector<const rapidjson::Value*> tenantsOf(const rapidjson::Value& user) const;

    // Attribute maps of one kind ("ebom", "mat", "doc") for one CAD program.
    const rapidjson::Value* attrMaps(const std::string& kind, const std::string& toolName) const;
    const rapidjson::Value& parameters() const { return document("parameters"); }
    const rapidjson::Value& permissions() const { return document("permissions"); }
    // Lifecycle rules of "doc" or "devpart": template id -> state id -> actions.
    const rapidjson::Value* lifecycleRules(const std::string& key) const;
    const rapidjson::Value& lifecycle() const { return document("lifecycle"); }
    const rapidjson::Value& fileServerConfig() const { return document("fileserver"); }
    // Classification tree of a service ("psdm" or "gds").
    const rapidjson::Value* classifyTree(const std::string& service) const;
    // UI metadata of a bill of a service, or null when the bill is unknown.
    const rapidjson::Value* bill(const std::string& service, const std::string& billNumber) const;

    // The recorded replies of the read-only routes (folder "replies").
    const ReplyCatalog& replies() const { return m_replies; }

    const std::string& saltA() const { return m_saltA; }
    const std::string& saltB() const { return m_saltB; }

private:
    bool loadDocument(const std::string& folder, const std::string& name, rapidjson::Type expected,
                      std::string& error);
    bool loadBills(const std::string& folder, const std::string& service, std::string& error);
    bool loadSalts(std::string& error);
    const rapidjson::Value& document(const std::string& name) const;

    std::map<std::string, rapidjson::Document> m_documents;
    std::map<std::string, rapidjson::Document> m_bills;  // "service/billno"
    ReplyCatalog m_replies;
    std::string m_saltA;
    std::string m_saltB;
};

} // namespace kelto::plmsim
