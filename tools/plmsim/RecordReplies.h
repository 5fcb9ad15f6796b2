#pragma once
#include "tools/plmsim/ClassPaths.h"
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

    // Where the classes of each kind of record lie.
    struct Classes {
        ClassPaths materials;
        ClassPaths documents;
    };

    RecordReplies(const ReplyCatalog& catalog, const RecordStore& store, Classes classes)
        : m_catalog(catalog), m_store(store), m_classes(std::move(classes))
    {
    }

    // One object by code and revision; an unknown one is an empty "data" object.
    std::string detail(Records records, const std::string& code, const std::string& revision) const;
    // {"data": [{"code", "revision", ...}, ...]}: one element per requested
    // item, in order. An unknown material is an empty object; an unknown
    // document is {"state": "failed"}, a known one carries "state": "success".
    std::string detailList(Records records, const std::string& body) const;
    // One page of the objects filed under a class or below it, in the order
    // of "sortMeta": {"classifyTopId", "classifyTopPath", "sortMeta",
    // "curPageNum", "pageRecordNum"}. The class is found by its path, or by
    // its id when the path is empty; with neither, every object is listed.
    std::string classPage(Records records, const std::string& body) const;
    // One page of the objects below "path" (every object for an empty one)
    // that meet every condition (SearchCondition) of
    // {"baseReqDto": {"condition": {"commonVOs": [{"compareLogic", "itemName",
    // "value1"}, ...]}, "page": {"pageIndex", "pageSize"}, "path"}}.
    std::string conditionPage(Records records, const std::string& body) const;

    // A recorded reply found by the file's name, or `fallback`.
    std::string named(const std::string& kind, const std::string& name, const std::string& fallback) const;

private:
    const ClassPaths& classesOf(Records records) const;

    const ReplyCatalog& m_catalog;
    const RecordStore& m_store;
    Classes m_classes;
};

} // namespace kelto::plmsim
