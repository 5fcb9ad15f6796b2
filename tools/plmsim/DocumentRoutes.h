#pragma once
#include "tools/plmsim/BusinessLocks.h"
#include "tools/plmsim/RecordStore.h"

#include <mutex>
#include <string>

namespace kelto::plmsim {

class FixtureStore;
class PlmServer;
struct Exchange;
struct Session;

// The routes that write documents into the RecordStore:
//   POST /gds-be/inter/submitDocs      {"add": [document], "update": [document]}:
//       a new document needs "doc_classfiy_id" and "name" and gets its id,
//       code (unless it brings one), revision "A", version "1",
//       "attachmentId", "creator", its class's name and its class's lifecycle
//       (template and begin state, with their names); a code and revision
//       already stored is refused. An update needs "id", "code" and
//       "revision" of a stored document and is refused while another user
//       holds its lock, whatever "pubts" it carries.
//   POST /gds-be/inter/submitDocFiles  {"data": [{"id", "files", "deleteFiles", ...}]}:
//       relates the files (a main file's "shadow" files become the document's
//       shadows) and drops the files named in "deleteFiles"; documents it
//       cannot relate are listed in the root "failed".
//   POST /gds-be/inter/aptDocsBizLock  per-user business locks (BusinessLocks).
// With test control, GET /plmsim/documents shows every stored document.
class DocumentRoutes {
public:
    DocumentRoutes(const FixtureStore& fixtures, RecordStore& store, BusinessLocks& locks);
    void addRoutes(PlmServer& server, bool testControl);

private:
    void submitDocuments(Exchange& exchange);
    void relateFiles(Exchange& exchange);
    // The stored document after adding or updating; false with the reason.
    bool add(const rapidjson::Value& submitted, const Session& session, rapidjson::Document& stored,
             std::string& reason);
    bool update(const rapidjson::Value& submitted, const Session& session, rapidjson::Document& stored,
                std::string& reason);
    bool relate(const rapidjson::Value& relation, const Session& session, std::string& reason);
    // Sets the class name and the class's lifecycle of a new document.
    void applyClass(rapidjson::Value& document, rapidjson::Document::AllocatorType& allocator) const;
    std::string nextCode();

    const FixtureStore& m_fixtures;
    RecordStore& m_store;
    BusinessLocks& m_locks;
    std::mutex m_mutex;
    int m_lastCode = 0;
};

} // namespace kelto::plmsim
