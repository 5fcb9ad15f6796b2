#pragma once
#include "tools/plmsim/RecordStore.h"

#include <mutex>
#include <string>
#include <vector>

namespace kelto::plmsim {

class ReplyCatalog;

// The server's EBOM links (parent material, child material, link id, source,
// amount), seeded from the recorded replies: the direct links of
// "ebom-children" and the lines of "ebom-trees" (by their "bomId"), each link
// id once. Shared by the request threads under one lock.
class EbomLinks {
public:
    struct Link {
        std::string fromPartId;
        std::string toPartId;
        std::string bomLinkId;
        std::string sourceType;
        std::string amount;
    };

    EbomLinks(const ReplyCatalog& catalog, const RecordStore& store);

    // The reply to {"data": [{"id", "depth": 1, ...}]}: the parent material as
    // stored, with "childrenCount" and one "children" entry per stored link
    // of it: the child material as stored, with "id" = "toPartId",
    // "fromPartId", "bomLinkId", "source_type" and "amount". An unknown
    // parent is a 404 refusal, a malformed body a 400 one.
    std::string directChildren(const std::string& body) const;
    // The stored links whose parent is `parentId`, in the order they were made.
    std::vector<Link> linksFrom(const std::string& parentId) const;

private:
    void add(Link link);
    void addTreeLines(const rapidjson::Value& node);

    const RecordStore& m_store;
    mutable std::mutex m_mutex;
    std::vector<Link> m_links;
};

} // namespace kelto::plmsim
