/*
 * Builds the JSON replies for a material's EBOM tree and for a document's tree. A request body is
 * reduced to one id and a rule, rootReply turns these into a root node, and a recursive walk fills
 * in the children, taking each node at the revision atRule picks for it. The class holds only
 * references, so each request reads the store, the links and the relations afresh. Nodes are built
 * in the reply document's allocator, and one shared set of ids, grown on the way down and shrunk
 * on the way back, stops cycles.
 */
#include "tools/plmsim/BomTrees.h"

#include "tools/plmsim/EbomLinks.h"
#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/RelationRoutes.h"

#include <sstream>

namespace kelto::plmsim {
namespace {

using Allocator = rapidjson::Document::AllocatorType;
using rapidjson::Value;

// Deep enough for any real product, and well inside what a client reads.
constexpr size_t kDeepestBomTree = 64;

// The names under which each kind keeps its lifecycle.
struct LifecycleMembers {
    const char* rules;
    const char* templateId;
    const char* stateId;
};
constexpr LifecycleMembers kMaterialLifecycle{"devpart", "lifecycletempid", "lifecyclestate"};
constexpr LifecycleMembers kDocumentLifecycle{"doc", "lctemplate_id", "lctemplate_attribute_id"};

bool readsPublished(const std::string& rule)
{
    return rule == "publish" || rule == "lrv";
}

// The first element of the array member `name` of the body, or null.
const Value* firstRequest(const std::string& body, rapidjson::Document& request, const char* name)
{
    // The returned pointer leads into `request`, so the caller's document has to outlive its use.
    if (!parseJson(body, request) || !request.IsObject())
        return nullptr;
    const Value* items = memberOf(request, name);
    return items && items->IsArray() && !items->Empty() && (*items)[0].IsObject() ? &(*items)[0] : nullptr;
}

// Revisions order by length first, so "AA" comes after "Z".
bool revisionBefore(const std::string& left, const std::string& right)
{
    return left.size() != right.size() ? left.size() < right.size() : left < right;
}

// Compares whole items and trims nothing: "Save,Published" lists "Published", while
// "Save,Unpublished" does not.
bool listsAction(const std::string& actions, const std::string& wanted)
{
    std::istringstream items(actions);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item == wanted)
            return true;
    }
    return false;
}

void setChildren(Value& node, Value children, Allocator& allocator)
{
    // The count has to be read first, since AddMember moves `children` and leaves it null.
    node.AddMember("childrenCount", static_cast<int>(children.Size()), allocator);
    node.AddMember("children", children, allocator);
}

bool containsId(const Value& children, const std::string& id)
{
    for (const Value& child : children.GetArray()) {
        if (textMember(child, "id") == id)
            return true;
    }
    return false;
}

} // namespace

BomTrees::BomTrees(const rapidjson::Value& lifecycle, const RecordStore& store, const EbomLinks& links,
                   const RelationRoutes& relations)
    : m_lifecycle(lifecycle), m_store(store), m_links(links), m_relations(relations)
{
}

// Goes from the record's template id to that template's states, and from its state id to a
// comma-separated action list. A template or state that the rules do not hold gives no actions, so
// the object counts as unpublished.
bool BomTrees::publishes(Kind kind, const Value& object) const
{
    const LifecycleMembers& members = kind == Kind::Materials ? kMaterialLifecycle : kDocumentLifecycle;
    const Value* rules = memberOf(m_lifecycle, members.rules);
    const Value* states = rules ? memberOf(*rules, textMember(object, members.templateId).c_str()) : nullptr;
    const std::string actions = states ? textMember(*states, textMember(object, members.stateId).c_str()) : "";
    return listsAction(actions, "Published");
}

// Uses `id` only to find the code, then picks among all revisions of that code, so the result may
// be another record than the one asked for. With revision "B" published and "C" not, asking by
// either id gives "C" for the latest rule and "B" for the published one.
std::optional<rapidjson::Document> BomTrees::atRule(Kind kind, const std::string& id, bool published) const
{
    const std::optional<rapidjson::Document> object = m_store.byId(kind, id);
    if (!object)
        return std::nullopt;
    const std::string code = textMember(*object, "code");
    std::vector<rapidjson::Document> revisions = m_store.objectsWhere(kind, [&](const Value& candidate) {
        return textMember(candidate, "code") == code && (!published || publishes(kind, candidate));
    });
    std::optional<rapidjson::Document> latest;
    for (rapidjson::Document& revision : revisions) {
        if (!latest || revisionBefore(textMember(*latest, "revision"), textMember(revision, "revision")))
            latest = std::move(revision);
    }
    return latest;
}

std::string BomTrees::materialTree(const std::string& body) const
{
    rapidjson::Document request;
    const Value* item = firstRequest(body, request, "data");
    if (!item)
        return codeReply(400, "\"data\" must hold one {\"depth\", \"id\", \"loadVer\"}");
    return rootReply(Kind::Materials, textMember(*item, "id"), readsPublished(textMember(*item, "loadVer")));
}

std::string BomTrees::documentTree(const std::string& body) const
{
    rapidjson::Document request;
    const Value* top = firstRequest(body, request, "topdocs");
    if (!top)
        return codeReply(400, "\"topdocs\" must hold one {\"id\", \"loadVer\"}");
    return rootReply(Kind::Documents, textMember(*top, "id"), readsPublished(textMember(*top, "loadVer")));
}

std::string BomTrees::rootReply(Kind kind, const std::string& id, bool published) const
{
    const bool materials = kind == Kind::Materials;
    if (!m_store.byId(kind, id))
        return codeReply(404, materials ? "no such material" : "no such document");
    const std::optional<rapidjson::Document> root = atRule(kind, id, published);
    if (!root)
        return codeReply(404, "no published revision");
    rapidjson::Document data(rapidjson::kArrayType);
    Allocator& allocator = data.GetAllocator();
    Value node = membersWithoutLists(*root, allocator);
    // Starts with the id of the revision chosen, which can differ from the requested id; the walks
    // compare chosen ids too.
    Path path{textMember(*root, "id")};
    if (materials) {
        addMaterialChildren(node, published, path, allocator);
    } else {
        // The node was copied without its lists, so the root gets its file lists back here, as an
        // empty array where the record has none. Child documents do not get them.
        for (const char* files : {"docFileList", "shadow"}) {
            const Value* list = memberOf(*root, files);
            node.AddMember(rapidjson::StringRef(files),
                           list && list->IsArray() ? Value(*list, allocator) : Value(rapidjson::kArrayType), allocator);
        }
        node.AddMember("docRvisionHisList", revisionHistory(*root, allocator), allocator);
        addDocumentChildren(node, published, path, allocator);
    }
    data.PushBack(node, allocator);
    return successReply(data);
}

// `path` holds the node's own id on entry, so its size is the node's level, 1 for the root. A node
// at level 64 still appears, with an empty "children" array.
void BomTrees::addMaterialChildren(Value& node, bool published, Path& path, Allocator& allocator) const
{
    Value children(rapidjson::kArrayType);
    if (path.size() < kDeepestBomTree) {
        for (const EbomLinks::Link& link : m_links.linksFrom(textMember(node, "id"))) {
            // A link names one revision of a part; the rule may swap it for another, whose own
            // links are then followed on the next level.
            const std::optional<rapidjson::Document> child = atRule(Kind::Materials, link.toPartId, published);
            if (!child || path.count(textMember(*child, "id")))
                continue;
            Value childNode = membersWithoutLists(*child, allocator);
            setTextMember(childNode, "amount", link.amount, allocator);
            setTextMember(childNode, "bomId", link.bomLinkId, allocator);
            const std::string childId = textMember(*child, "id");
            path.insert(childId);
            addMaterialChildren(childNode, published, path, allocator);
            // Taken out again so that the same part may appear on a sibling branch; only an
            // ancestor blocks it.
            path.erase(childId);
            children.PushBack(childNode, allocator);
        }
    }
    setChildren(node, std::move(children), allocator);
}

// Finds children by way of the materials: if document D describes M1, M1 has an EBOM link to M2
// and M2 is described by E, then E becomes a child of D.
void BomTrees::addDocumentChildren(Value& node, bool published, Path& path, Allocator& allocator) const
{
    Value children(rapidjson::kArrayType);
    if (path.size() < kDeepestBomTree) {
        for (const std::string& material : m_relations.materialsOf(textMember(node, "id"))) {
            for (const EbomLinks::Link& link : m_links.linksFrom(material)) {
                for (const std::string& documentId : m_relations.documentsOf(link.toPartId)) {
                    const std::optional<rapidjson::Document> child = atRule(Kind::Documents, documentId, published);
                    if (!child)
                        continue;
                    const std::string childId = textMember(*child, "id");
                    // Several materials or links can lead to the same document, so siblings
                    // already added are skipped as well as ancestors.
                    if (path.count(childId) || containsId(children, childId))
                        continue;
                    Value childNode = membersWithoutLists(*child, allocator);
                    path.insert(childId);
                    addDocumentChildren(childNode, published, path, allocator);
                    path.erase(childId);
                    children.PushBack(childNode, allocator);
                }
            }
        }
    }
    setChildren(node, std::move(children), allocator);
}

// Picks the records that share the code but not the id, each cut down to five members. Publication
// is not looked at, so unpublished revisions appear under either rule.
Value BomTrees::revisionHistory(const Value& document, Allocator& allocator) const
{
    const std::string code = textMember(document, "code");
    const std::string id = textMember(document, "id");
    Value history(rapidjson::kArrayType);
    for (const rapidjson::Document& other : m_store.objectsWhere(Kind::Documents, [&](const Value& candidate) {
             return textMember(candidate, "code") == code && textMember(candidate, "id") != id;
         })) {
        Value entry(rapidjson::kObjectType);
        for (const char* member : {"id", "code", "revision", "version", "modifiedtime"})
            setTextMember(entry, member, textMember(other, member), allocator);
        history.PushBack(entry, allocator);
    }
    return history;
}

} // namespace kelto::plmsim
