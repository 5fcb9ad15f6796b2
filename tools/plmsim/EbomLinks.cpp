/*
 * Keeps the parent-child links between materials as a flat list, answers queries for one level of
 * it and applies submitted changes to it. The constructor fills m_links from recorded replies;
 * later a submission adds, changes or removes links line by line, and restoreState swaps the whole
 * list. Links hold only material ids, so directChildren joins them with the materials in m_store
 * at request time. m_mutex covers m_links and m_submittedLinks and is not recursive: linksJson,
 * applyChildren, apply and linkOf rely on their caller holding it, while linksFrom locks it itself
 * and must not be called with it held.
 */
#include "tools/plmsim/EbomLinks.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/PlmServer.h"
#include "tools/plmsim/ReplyCatalog.h"

#include <algorithm>

namespace kelto::plmsim {
namespace {

using Allocator = rapidjson::Document::AllocatorType;
using rapidjson::Value;

// The first element of the reply's "data" array, or null.
const Value* firstElement(const Value& reply)
{
    const Value* data = reply.IsObject() ? memberOf(reply, "data") : nullptr;
    return data && data->IsArray() && !data->Empty() ? &(*data)[0] : nullptr;
}

// A node without a "children" array counts as a leaf, which ends the recursions in addTreeLines
// and applyChildren.
const Value& childrenOf(const Value& node)
{
    static const Value none(rapidjson::kArrayType);
    const Value* children = node.IsObject() ? memberOf(node, "children") : nullptr;
    return children && children->IsArray() ? *children : none;
}

const Value* attrsOf(const Value& line)
{
    const Value* attrs = memberOf(line, "attrs");
    return attrs && attrs->IsObject() ? attrs : nullptr;
}

// In a submitted line "id" is the child material, while the link's own id and its amount stand
// under "attrs".
std::string attrText(const Value& line, const char* name)
{
    const Value* attrs = attrsOf(line);
    return attrs ? textMember(*attrs, name) : std::string();
}

} // namespace

// The order matters: add keeps the first link it meets for an id, so a link found in both kinds of
// reply keeps the source and amount from "ebom-children", and the fixed "2" of a tree line does
// not replace them.
EbomLinks::EbomLinks(const ReplyCatalog& catalog, const RecordStore& store) : m_store(store)
{
    for (const ReplyCatalog::Reply* reply : catalog.all("ebom-children")) {
        if (const Value* parent = firstElement(reply->parsed)) {
            for (const Value& child : childrenOf(*parent).GetArray())
                add({textMember(*parent, "id"), textMember(child, "toPartId"), textMember(child, "bomLinkId"),
                     textMember(child, "source_type"), textMember(child, "amount")});
        }
    }
    for (const ReplyCatalog::Reply* reply : catalog.all("ebom-trees")) {
        if (const Value* root = firstElement(reply->parsed))
            addTreeLines(*root);
    }
}

// A node is the parent of its direct children only: a tree A over B over C gives the links A-B and
// then B-C, not A-C.
void EbomLinks::addTreeLines(const Value& node)
{
    for (const Value& child : childrenOf(node).GetArray()) {
        // A recorded tree does not say who made a line: the EBOM submission's own source.
        add({textMember(node, "id"), textMember(child, "id"), textMember(child, "bomId"), "2",
             textMember(child, "amount")});
        addTreeLines(child);
    }
}

// Silently drops incomplete links and link ids already known, as when two recorded replies
// overlap. Only the seeding comes through here.
void EbomLinks::add(Link link)
{
    if (link.bomLinkId.empty() || link.fromPartId.empty() || link.toPartId.empty())
        return;
    for (const Link& known : m_links) {
        if (known.bomLinkId == link.bomLinkId)
            return;
    }
    m_links.push_back(std::move(link));
}

std::string EbomLinks::directChildren(const std::string& body) const
{
    rapidjson::Document request;
    const Value* item = parseJson(body, request) ? firstElement(request) : nullptr;
    if (!item || !item->IsObject())
        return codeReply(400, "\"data\" must hold one {\"depth\", \"id\", \"loadVer\"}");
    const std::string parentId = textMember(*item, "id");
    std::optional<rapidjson::Document> parent = m_store.byId(RecordStore::Kind::Materials, parentId);
    if (!parent)
        return codeReply(404, "no such material");
    rapidjson::Document data(rapidjson::kArrayType);
    Allocator& allocator = data.GetAllocator();
    Value root(*parent, allocator);
    Value children(rapidjson::kArrayType);
    for (const Link& link : linksFrom(parentId)) {
        Value entry(rapidjson::kObjectType);
        // A child that is not stored still gets an entry, holding just the link's fields.
        if (const std::optional<rapidjson::Document> child = m_store.byId(RecordStore::Kind::Materials, link.toPartId))
            entry.CopyFrom(*child, allocator);
        // Set after the copy, so the link's values win over members of the same name in the stored
        // material.
        setTextMember(entry, "id", link.toPartId, allocator);
        setTextMember(entry, "toPartId", link.toPartId, allocator);
        setTextMember(entry, "fromPartId", link.fromPartId, allocator);
        setTextMember(entry, "bomLinkId", link.bomLinkId, allocator);
        setTextMember(entry, "source_type", link.sourceType, allocator);
        setTextMember(entry, "amount", link.amount, allocator);
        children.PushBack(entry, allocator);
    }
    // AddMember does not replace, so members of these names in the stored material have to go
    // first. The count is read before "children" is added, because adding moves the array and
    // leaves the variable null.
    root.RemoveMember("childrenCount");
    root.RemoveMember("children");
    root.AddMember("childrenCount", static_cast<int>(children.Size()), allocator);
    root.AddMember("children", children, allocator);
    data.PushBack(root, allocator);
    return successReply(data);
}

std::vector<EbomLinks::Link> EbomLinks::linksFrom(const std::string& parentId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Link> links;
    for (const Link& link : m_links) {
        if (link.fromPartId == parentId)
            links.push_back(link);
    }
    return links;
}

Value EbomLinks::linksJson(Allocator& allocator) const
{
    Value links(rapidjson::kArrayType);
    for (const Link& link : m_links) {
        Value item(rapidjson::kObjectType);
        setTextMember(item, "fromPartId", link.fromPartId, allocator);
        setTextMember(item, "toPartId", link.toPartId, allocator);
        setTextMember(item, "bomLinkId", link.bomLinkId, allocator);
        setTextMember(item, "source_type", link.sourceType, allocator);
        setTextMember(item, "amount", link.amount, allocator);
        links.PushBack(item, allocator);
    }
    return links;
}

std::string EbomLinks::allJson() const
{
    rapidjson::Document links;
    std::lock_guard lock(m_mutex);
    return compactJson(linksJson(links.GetAllocator()));
}

void EbomLinks::saveState(Value& state, Allocator& allocator) const
{
    // Links and counter are saved under one lock so that they match; a counter behind the links
    // would hand out an id already in use after a restore.
    std::lock_guard lock(m_mutex);
    state.AddMember("links", linksJson(allocator), allocator);
    state.AddMember("submittedLinks", m_submittedLinks, allocator);
}

bool EbomLinks::restoreState(const Value& state, std::string& error)
{
    const Value* links = memberOf(state, "links");
    const Value* submitted = memberOf(state, "submittedLinks");
    if (!links || !links->IsArray() || !submitted || !submitted->IsInt() || submitted->GetInt() < 0) {
        error = "the EBOM links need \"links\" (an array) and \"submittedLinks\" (a count)";
        return false;
    }
    // Read into a local list first, so a bad entry halfway leaves the present links untouched.
    // With "submittedLinks" at 3, the next added link becomes "bl-sub-4".
    std::vector<Link> restored;
    for (const Value& item : links->GetArray()) {
        Link link{textMember(item, "fromPartId"), textMember(item, "toPartId"), textMember(item, "bomLinkId"),
                  textMember(item, "source_type"), textMember(item, "amount")};
        if (link.fromPartId.empty() || link.toPartId.empty() || link.bomLinkId.empty()) {
            error = "an EBOM link lacks its \"fromPartId\", \"toPartId\" or \"bomLinkId\"";
            return false;
        }
        restored.push_back(std::move(link));
    }
    std::lock_guard lock(m_mutex);
    m_links = std::move(restored);
    m_submittedLinks = submitted->GetInt();
    return true;
}

void EbomLinks::addRoutes(PlmServer& server)
{
    server.route("POST", "/psdm-be/inter/submitEBom", PlmServer::Access::StandardHeaders,
                 [this](Exchange& exchange) { exchange.reply(submit(exchange.request.body)); });
}

std::string EbomLinks::submit(const std::string& body)
{
    rapidjson::Document request;
    const Value* root = parseJson(body, request) ? firstElement(request) : nullptr;
    if (!root || !root->IsObject())
        return codeReply(400, "\"data\" must hold the EBOM's root object");
    rapidjson::Document data(rapidjson::kObjectType);
    Allocator& allocator = data.GetAllocator();
    Value failed(rapidjson::kArrayType);
    {
        // One lock spans the whole submission, so another request sees the links from before or
        // after it, not half applied.
        std::lock_guard<std::mutex> lock(m_mutex);
        applyChildren(*root, failed, allocator);
    }
    data.AddMember("failed", failed, allocator);
    return successReply(data);
}

// Applies a line before the lines below it and goes on downwards even when the line was refused:
// if line B under the root is refused and holds a line C, C is still tried with B as its parent.
// The root only supplies the parent id; its own "action" is not read.
void EbomLinks::applyChildren(const Value& node, Value& failed, Allocator& allocator)
{
    const std::string parentId = textMember(node, "id");
    for (const Value& line : childrenOf(node).GetArray()) {
        if (!line.IsObject())
            continue;
        const std::string refusal = apply(line, parentId);
        if (!refusal.empty()) {
            Value entry(rapidjson::kObjectType);
            setTextMember(entry, "id", textMember(line, "id"), allocator);
            setTextMember(entry, "code", textMember(line, "code"), allocator);
            setTextMember(entry, "bomLinkId", attrText(line, "id"), allocator);
            setTextMember(entry, "message", refusal, allocator);
            failed.PushBack(entry, allocator);
        }
        applyChildren(line, failed, allocator);
    }
}

std::string EbomLinks::apply(const Value& line, const std::string& parentId)
{
    const std::string action = textMember(line, "action");
    if (action == "non")
        return {};
    if (action == "add") {
        const std::string childId = textMember(line, "id");
        // Both materials are checked before the counter moves, so a refused line uses up no
        // number: if the first of two additions is refused on a fresh server, the second becomes
        // "bl-sub-1".
        if (!m_store.byId(RecordStore::Kind::Materials, parentId) || !m_store.byId(RecordStore::Kind::Materials, childId))
            return "no such material";
        m_links.push_back({parentId, childId, "bl-sub-" + std::to_string(++m_submittedLinks), "2",
                           attrText(line, "amount")});
        return {};
    }
    if (action != "update" && action != "delete")
        return "no such action";
    const auto link = linkOf(attrText(line, "id"));
    if (link == m_links.end())
        return "no such link";
    // Keeps a line from changing a link it does not stand under: an "update" of the link A-B sent
    // below C is refused.
    if (link->fromPartId != parentId)
        return "a link of another parent";
    // Deleting removes this one link; links that have the child as their parent stay. The erase
    // invalidates `link`, which is not used afterwards.
    if (action == "update")
        link->amount = attrText(line, "amount");
    else
        m_links.erase(link);
    return {};
}

// Gives end() when nothing matches and for an empty id. The iterator holds only while the caller
// keeps the lock and until m_links next grows or shrinks.
std::vector<EbomLinks::Link>::iterator EbomLinks::linkOf(const std::string& bomLinkId)
{
    return std::find_if(m_links.begin(), m_links.end(),
                        [&bomLinkId](const Link& link) { return !bomLinkId.empty() && link.bomLinkId == bomLinkId; });
}

} // namespace kelto::plmsim
