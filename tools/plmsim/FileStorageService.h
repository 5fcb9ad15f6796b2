#pragma once
#include "tools/plmsim/ObjectStore.h"

#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace kelto::plmsim {

class FaultScript;
class FixtureStore;

// The file-storage service beside the PLM server, which the file-transfer
// library talks to with the storage configuration of fileserver.json:
//   PUT, GET, DELETE /<sbuck>/<object name>       objects under the bucket,
//       signed with "saccount" and "spwd";
//   PUT /fastdfs/upload/<file name>               PRV_FAST_DFS: the service names
//   GET, DELETE /group1/M00/...                   the object, signed with "dkey".
// A PUT must carry the body's Content-MD5, which is checked; a GET sends the
// object's Content-MD5 and refuses an object whose bytes on disk no longer
// match it. Replies: 200 with {"name", "md5", "size"} (PUT) or the bytes (GET);
// failures carry {"code", "message"} with their HTTP status. Requests skip the
// request log (bodies are file bytes) but meet the faults scripted for their
// path: a delay before the answer (a PUT's body has arrived by then), a status,
// and "close", which sends half of a GET's object and then drops the connection.
class FileStorageService {
public:
    FileStorageService(const FixtureStore& fixtures, const std::string& folder, FaultScript& faults);

    // Opens the object folder, puts the recorded documents' files into it
    // (RecordedFiles) and adds the routes; false with the reason when the
    // folder cannot be made or written.
    bool addRoutes(httplib::Server& http, std::string& error);

private:
    enum class Signer { Account, DataKey };

    void store(const httplib::Request& request, httplib::Response& response, const std::string& name, Signer signer);
    void fetch(const httplib::Request& request, httplib::Response& response, const std::string& name, Signer signer);
    void erase(const httplib::Request& request, httplib::Response& response, const std::string& name, Signer signer);
    // Checks the signature, the name and the scripted fault; false when the
    // reply has been given. `dropMidway`: a GET is to send half and drop.
    bool admit(const httplib::Request& request, httplib::Response& response, const std::string& name, Signer signer,
               bool& dropMidway);
    bool signatureValid(const httplib::Request& request, Signer signer, std::string& refusal) const;
    static std::string fastDfsName(const std::string& fileName);

    const FixtureStore& m_fixtures;
    ObjectStore m_objects;
    FaultScript& m_faults;
};

} // namespace kelto::plmsim
