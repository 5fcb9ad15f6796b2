#pragma once
#include <string>
#include <vector>

namespace kelto::plmsim {

class ReplyCatalog;

// The files of the recorded documents, as the file storage holds them from
// its start, so that a recorded document downloads like one whose files were
// uploaded: each file entry of the recorded documents, trees and related
// documents is an object named by the path of its "url" after the host
// ("https://bucket1.obs.example.local/att-3001/<link code>/DWG-3001.dwg" is
// "att-3001/<link code>/DWG-3001.dwg"), holding a short text made from that
// name (the entries' "size" and "md5" describe that text). Entries whose url
// names no safe object are passed over.
class RecordedFiles {
public:
    struct File {
        std::string objectName;
        std::string content;
    };

    static std::vector<File> of(const ReplyCatalog& catalog);
    static std::string contentOf(const std::string& objectName);
    // The object name a stored file's address ends in; empty when it has none.
    static std::string objectNameOf(const std::string& url);
};

} // namespace kelto::plmsim
