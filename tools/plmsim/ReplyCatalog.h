#pragma once
#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelto::plmsim {

// The server's recorded replies, read once from the "replies" folder of the
// data folder: one subfolder per kind of reply, one complete reply text (the
// envelope with its "data") per file. The same files are the fixtures of the
// client's reply tests, so the server and the client read one set of replies.
//
// A reply is found by its kind and a key. Kinds that carry their key inside
// the reply (materials and documents by code and revision, trees by the id of
// their root, related documents by material id) are keyed by it; the others
// by the file's name without ".json". Read-only after load, so request
// threads share it without locks.
class ReplyCatalog {
public:
    struct Reply {
        std::string text;            // the file as it is served
        rapidjson::Document parsed;  // the same text, parsed
    };

    // Reads every subfolder; on failure `error` names the file and the fault.
    bool load(const std::string& folder, std::string& error);

    // The reply of a kind under a key, or null.
    const Reply* find(const std::string& kind, const std::string& key) const;
    // Every reply of a kind, in key order.
    std::vector<const Reply*> all(const std::string& kind) const;

    // The key of an object identified by code and revision.
    static std::string codeRevisionKey(const std::string& code, const std::string& revision);

private:
    bool loadKind(const std::filesystem::path& folder, std::string& error);

    std::map<std::string, std::map<std::string, Reply>> m_replies;
};

} // namespace kelto::plmsim
