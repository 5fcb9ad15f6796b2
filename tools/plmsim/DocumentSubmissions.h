#pragma once
#include <rapidjson/document.h>

#include <map>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace kelto::plmsim {

class PlmServer;
struct Exchange;

// The documents the client submits and the files related to them, kept in
// memory for the life of the server:
//   POST /gds-be/inter/submitDocs      {"add": [document], "update": [document]}:
//       a new document needs "doc_classfiy_id" and "name" and gets its id,
//       code, revision "A", version "1", "attachmentId" and "pubts"; an update
//       needs "id", "code" and "revision" of a stored document.
//   POST /gds-be/inter/submitDocFiles  {"data": [{"id", "files", "deleteFiles", ...}]}:
//       relates the files (a main file's "shadow" files become the document's
//       shadows) and drops the files named in "deleteFiles"; documents it
//       cannot relate are listed in the root "failed".
// With test control, GET /plmsim/documents shows every stored document.
class DocumentSubmissions {
public:
    void addRoutes(PlmServer& server, bool testControl);

private:
    void submitDocuments(Exchange& exchange);
    void relateFiles(Exchange& exchange);
    // The stored document after adding or updating; false with the reason.
    bool add(const rapidjson::Value& submitted, rapidjson::Document& stored, std::string& reason);
    bool update(const rapidjson::Value& submitted, rapidjson::Document& stored, std::string& reason);
    bool relate(const rapidjson::Value& relation, std::string& reason);
    std::string allDocuments() const;

    mutable std::mutex m_mutex;
    std::map<std::string, rapidjson::Document> m_documents;  // by id
    int m_lastCode = 0;
};

} // namespace kelto::plmsim
