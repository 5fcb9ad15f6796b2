#pragma once
#include "tools/plmsim/ReplyCatalog.h"

#include <string>

namespace kelto::plmsim {

// The replies of the read-only record routes, made from the recorded replies
// of a ReplyCatalog: a recorded reply as it is where one answers the request,
// otherwise a reply assembled from the recorded objects (lists, pages,
// positional detail lists). Every function takes what the request carries
// (query values or the raw body) and returns the reply text; a body it cannot
// read gets a 400 refusal in the envelope.
class RecordReplies {
public:
    enum class Records { Materials, Documents };

    explicit RecordReplies(const ReplyCatalog& catalog) : m_catalog(catalog) {}

    // One object by code and revision; an unknown one is an empty "data" object.
    std::string detail(Records records, const std::string& code, const std::string& revision) const;
    // {"data": [{"code", "revision", ...}, ...]}: one element per requested
    // item, in order. An unknown material is an empty object; an unknown
    // document is {"state": "failed"}, a known one carries "state": "success".
    std::string detailList(Records records, const std::string& body) const;
    // One page of the objects of a class: {"classifyTopId", "curPageNum", "pageRecordNum"}.
    std::string classPage(Records records, const std::string& body) const;
    // One page of the objects that meet every condition of
    // {"baseReqDto": {"condition": {"commonVOs": [...]}, "page": {"pageIndex", "pageSize"}}}.
    std::string conditionPage(Records records, const std::string& body) const;

    // The EBOM below a material: depth 1 asks for its direct links, any other
    // depth for the whole tree.
    std::string ebom(const std::string& body) const;
    // The document tree below {"topdocs": [{"id"}]}.
    std::string documentTree(const std::string& body) const;
    // The documents related to each requested material.
    std::string relatedDocuments(const std::string& body) const;
    // The saved material: each submitted object comes back as saved.
    std::string submittedPart(const std::string& body) const;

    // A recorded reply found by the file's name, or `fallback`.
    std::string named(const std::string& kind, const std::string& name, const std::string& fallback) const;

private:
    const ReplyCatalog& m_catalog;
};

} // namespace kelto::plmsim
