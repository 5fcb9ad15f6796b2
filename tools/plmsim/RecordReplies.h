#pragma once
#include "tools/plmsim/RecordStore.h"
#include "tools/plmsim/ReplyCatalog.h"

#include <string>

namespace kelto::plmsim {

// The replies of the record routes that read: materials and documents from
// the RecordStore (an unchanged object as its recorded reply, otherwise a
// reply assembled from the stored objects: lists, pages, positional detail
// lists), and the other recorded replies from a ReplyCatalog. Every function takes what the request carries
// (query values or the raw body) and returns the reply text; a body it cannot
// read gets a 400 refusal in the envelope.
class RecordReplies {
public:
    using Records = RecordStore::Kind;

    RecordReplies(const ReplyCatalog& catalog, const RecordStore& store) : m_catalog(catalog), m_store(store) {}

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

    // A recorded reply found by the file's name, or `fallback`.
    std::string named(const std::string& kind, const std::string& name, const std::string& fallback) const;

private:
    const ReplyCatalog& m_catalog;
    const RecordStore& m_store;
};

} // namespace kelto::plmsim
