#pragma once
#include "tools/plmsim/RecordStore.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelto::plmsim {

class PlmServer;
class ReplyCatalog;

// Which documents describe which materials, seeded from the recorded
// "related-docs" replies and written by the relation requests:
//   POST /psdm-be/inter/relateM2D          {"data": [{"devPart": {"id", ...}, "doc": {"id", ...}}]}:
//       stores each pair (once) whose material and document are stored;
//       "data"."success" counts the stored and the refused pairs
//       ("successCount", "failedCount"), "data"."failed" names the refused.
//   POST /psdm-be/inter/getMatsRelatedDocs {"data": [{"id", "code", ...}]}:
//       per stored material with related documents an entry {"id", "code",
//       "docs"} holding the stored documents with their "docFileList" and
//       "shadow"; an unknown material is listed in "failed".
class RelationRoutes {
public:
    RelationRoutes(const ReplyCatalog& catalog, const RecordStore& store);
    void addRoutes(PlmServer& server);

    std::string relate(const std::string& body);
    std::string relatedDocuments(const std::string& body) const;

    // The ids of the documents related to a material, and of the materials
    // related to a document, in id order.
    std::vector<std::string> documentsOf(const std::string& materialId) const;
    std::vector<std::string> materialsOf(const std::string& documentId) const;

    // The pairs for the saved state: [{"materialId", "documentId"}].
    rapidjson::Value savedState(rapidjson::Document::AllocatorType& allocator) const;
    // Replaces every pair with those of a saved state; false, with the reason
    // and nothing changed, when the state is not of that form.
    bool restoreState(const rapidjson::Value& state, std::string& error);

private:
    using Pair = std::pair<std::string, std::string>;  // material id, document id

    const RecordStore& m_store;
    mutable std::mutex m_mutex;
    std::set<Pair> m_pairs;
};

} // namespace kelto::plmsim
