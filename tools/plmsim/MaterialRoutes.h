#pragma once
#include "tools/plmsim/BusinessLocks.h"
#include "tools/plmsim/RecordStore.h"

#include <map>
#include <mutex>
#include <string>

namespace kelto::plmsim {

class FixtureStore;
class PlmServer;
struct Session;

// The routes that write materials into the RecordStore:
//   POST /psdm-be/bill/add              the next code of a class's prefix with
//                                       the class's lifecycle template and begin state;
//   POST /psdm-be/inter/aptMatsBizLock  per-user business locks (BusinessLocks);
//   POST /psdm-be/inter/submitDevPart   adds and updates.
// An update is refused while another user holds the lock, whatever "pubts"
// it carries; the holder's is accepted.
class MaterialRoutes {
public:
    MaterialRoutes(const FixtureStore& fixtures, RecordStore& store, BusinessLocks& locks);
    void addRoutes(PlmServer& server);

private:
    std::string autoCode(const std::string& body);
    std::string submit(const Session& session, const std::string& body);
    // The saved material, or false with the reason.
    bool add(const rapidjson::Value& submitted, const Session& session, rapidjson::Document& saved,
             std::string& reason);
    bool update(const rapidjson::Value& submitted, const Session& session, rapidjson::Document& saved,
                std::string& reason);
    // The next free code with this prefix.
    std::string nextCode(const std::string& prefix);
    // Sets the class name, lifecycle template and begin state of class `classId`.
    void applyClass(const std::string& classId, rapidjson::Value& material,
                    rapidjson::Document::AllocatorType& allocator) const;
    std::string newId();

    const FixtureStore& m_fixtures;
    RecordStore& m_store;
    BusinessLocks& m_locks;
    std::mutex m_mutex;
    std::map<std::string, int> m_lastNumbers;  // by code prefix
    int m_lastId = 0;
};

} // namespace kelto::plmsim
