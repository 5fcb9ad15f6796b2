#pragma once
#include "tools/plmsim/RecordStore.h"

#include <mutex>
#include <string>
#include <vector>

namespace kelto::plmsim {

class PlmServer;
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
    // Applies an EBOM submission ({"data": [root object]}) line by line, each
    // line's parent being the object it stands in: "add" links the parent
    // to the child material (both stored) with the line's amount, source
    // "2" and a new link id; "update" sets the amount of the line's link
    // ("attrs"."id"), "delete" removes it, "non" does nothing. A line that
    // cannot be applied (unknown material, unknown link, a link of another
    // parent, another action) is listed in "data"."failed"; the others stay
    // applied. "expireTime" is not looked at.
    std::string submit(const std::string& body);
    // POST "/psdm-be/inter/submitEBom".
    void addRoutes(PlmServer& server);

    // Every stored link as a JSON array of {"fromPartId", "toPartId",
    // "bomLinkId", "source_type", "amount"} (test control).
    std::string allJson() const;
    // The links for the saved state: {"links": [as allJson], "submittedLinks": N}.
    void saveState(rapidjson::Value& state, rapidjson::Document::AllocatorType& allocator) const;
    // Replaces every link with those of a saved state; false, with the reason
    // and nothing changed, when the state is not of that form.
    bool restoreState(const rapidjson::Value& state, std::string& error);

private:
    rapidjson::Value linksJson(rapidjson::Document::AllocatorType& allocator) const;
    void add(Link link);
    void addTreeLines(const rapidjson::Value& node);
    void applyChildren(const rapidjson::Value& node, rapidjson::Value& failed, rapidjson::Document::AllocatorType& allocator);
    // Empty when applied, else why not.
    std::string apply(const rapidjson::Value& line, const std::string& parentId);
    std::vector<Link>::iterator linkOf(const std::string& bomLinkId);

    const RecordStore& m_store;
    mutable std::mutex m_mutex;
    std::vector<Link> m_links;
    int m_submittedLinks = 0;
};

} // namespace kelto::plmsim
