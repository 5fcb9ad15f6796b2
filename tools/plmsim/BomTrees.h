#pragma once
#include "tools/plmsim/RecordStore.h"

#include <set>
#include <string>

namespace kelto::plmsim {

class EbomLinks;
class RelationRoutes;

// The trees the download pages load, made from the server's state: the
// stored materials and documents, the EBOM links and the material–document
// relations.
//   POST /psdm-be/inter/getEBomList {"data": [{"id", "depth": -1, "loadVer"}]}:
//       the material with its whole EBOM: every node the material as stored
//       with "childrenCount" and "children", every node below the root also
//       with its line's "amount" and "bomId";
//   job POST /gds-be/inter/getDbomTrees {"topdocs": [{"id", "loadVer", ...}]}:
//       the document as stored (with "docFileList" and "shadow"), its other
//       revisions as "docRvisionHisList", and as children the documents that
//       describe the EBOM children of the materials it describes, recursively
//       and without files.
// The rule "latest" / "lv" takes every node at the latest revision of its
// code; "publish" / "lrv" at the latest revision whose lifecycle state
// publishes, and a node without one is left out (a root without one is
// refused). A material or document met again on its own branch ends it.
class BomTrees {
public:
    // `lifecycle`: the lifecycle rules, {"devpart"|"doc": {template id: {state id: "action,..."}}}.
    BomTrees(const rapidjson::Value& lifecycle, const RecordStore& store, const EbomLinks& links,
             const RelationRoutes& relations);

    std::string materialTree(const std::string& body) const;
    std::string documentTree(const std::string& body) const;

private:
    using Kind = RecordStore::Kind;
    using Path = std::set<std::string>;  // the ids from the root down to a node

    // The object of `id` at the revision the rule asks for; none when the
    // object is unknown or, for published rules, has no published revision.
    std::optional<rapidjson::Document> atRule(Kind kind, const std::string& id, bool published) const;
    bool publishes(Kind kind, const rapidjson::Value& object) const;
    std::string rootReply(Kind kind, const std::string& id, bool published) const;
    void addMaterialChildren(rapidjson::Value& node, bool published, Path& path,
                             rapidjson::Document::AllocatorType& allocator) const;
    void addDocumentChildren(rapidjson::Value& node, bool published, Path& path,
                             rapidjson::Document::AllocatorType& allocator) const;
    rapidjson::Value revisionHistory(const rapidjson::Value& document,
                                     rapidjson::Document::AllocatorType& allocator) const;

    const rapidjson::Value& m_lifecycle;
    const RecordStore& m_store;
    const EbomLinks& m_links;
    const RelationRoutes& m_relations;
};

} // namespace kelto::plmsim
