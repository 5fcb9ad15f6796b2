/*
 * Turns JSON text into CadNode trees in two stages: a parse with bounded nesting followed by
 * checks of the required members and the tree depth, then a recursive fill of the caller's nodes.
 * Both parse methods finish the first stage before they start the second, so a refusal leaves the
 * nodes untouched. readNodeFields and readNodeTree are the second stage alone and check no depth,
 * so whoever calls them directly must have bounded the value before. No state is shared between
 * calls; the parsed document lives for one call, and its texts are copied out of it.
 */
#include "shared/cadlink/CadNodeReader.h"

#include "shared/json/BoundedJson.h"

namespace {

using JsonValue = CadNodeReader::JsonValue;

std::string textOf(const JsonValue& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// `object` must be a JSON object, as FindMember requires. Of duplicated names the first is found,
// unlike in readStringMembers, where the last wins; treeWithin and readNodeTree both come through
// here and so look at the same "Child".
const JsonValue* member(const JsonValue& object, const char* name)
{
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Every string member of `object` into `map`, later duplicates winning.
void readStringMembers(const JsonValue& object, CadNode::TextMap& map)
{
    for (const auto& entry : object.GetObject()) {
        if (entry.value.IsString())
            map[textOf(entry.name)] = textOf(entry.value);
    }
}

// A string under this name is passed over here; readStringMembers has by then taken it into
// `fields` like any other string.
void readObjectMember(const JsonValue& object, const char* name, CadNode::TextMap& map)
{
    const JsonValue* value = member(object, name);
    if (value && value->IsObject())
        readStringMembers(*value, map);
}

// Answers false in every case, so that a caller can refuse in a single return statement; with a
// null `error` the reason is dropped.
bool refuse(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Parses `text` into `document`; a root that is no object is refused too.
bool parseObject(const std::string& text, rapidjson::Document& document, std::string* error)
{
    const rapidjson::ParseResult result =
        kelto::json::parseBoundedJson(document, text, CadNodeReader::kMaxJsonDepth);
    if (result.IsError())
        return refuse(error, "not a node document: " + kelto::json::describeJsonError(result, CadNodeReader::kMaxJsonDepth));
    if (!document.IsObject())
        return refuse(error, "not a node document: the text is no JSON object");
    return true;
}

// Whether the tree under `object` has at most `levels` levels. The parse has
// bounded the nesting already, so this walk stays shallow.
bool treeWithin(const JsonValue& object, unsigned levels)
{
    // `levels` counts the node at hand. Starting with 200, a node on level 200 arrives with 1 and
    // passes, while its child arrives with 0 and fails.
    if (levels == 0)
        return false;
    const JsonValue* children = member(object, "Child");
    if (!children || !children->IsArray())
        return true;
    for (const JsonValue& element : children->GetArray()) {
        if (element.IsObject() && !treeWithin(element, levels - 1))
            return false;
    }
    return true;
}

bool refuseDeepTree(std::string* error)
{
    return refuse(error, "the node tree is deeper than " + std::to_string(CadNodeReader::kMaxTreeDepth) + " levels");
}

} // namespace

void CadNodeReader::readNodeFields(const JsonValue& value, CadNode& node)
{
    // The member lookups below need an object; for any other value the node stays as it is.
    if (!value.IsObject())
        return;
    readStringMembers(value, node.fields);
    readObjectMember(value, "CAD_RelFilePath", node.relFilePaths);
    readObjectMember(value, "Property", node.properties);
}

void CadNodeReader::readNodeTree(const JsonValue& value, CadNode& node)
{
    readNodeFields(value, node);
    const JsonValue* children = value.IsObject() ? member(value, "Child") : nullptr;
    if (!children || !children->IsArray())
        return;
    // Each child is filled in place, which ends as a fresh node read and
    // appended would, without copying every subtree once per level.
    for (const JsonValue& element : children->GetArray()) {
        // Elements that are no objects add no child, which matches treeWithin, where they add no
        // level.
        if (element.IsObject())
            readNodeTree(element, node.appendEmptyChild());
    }
}

bool CadNodeReader::parseNodeDocument(const std::string& text, CadNode& node, std::string* error)
{
    rapidjson::Document document;
    if (!parseObject(text, document, error))
        return false;
    // Presence is enough: a "CAD_name" that is a number passes this check and then sets no field.
    if (!member(document, "CAD_name"))
        return refuse(error, "the node document has no \"CAD_name\"");
    if (!treeWithin(document, kMaxTreeDepth))
        return refuseDeepTree(error);
    readNodeTree(document, node);
    return true;
}

bool CadNodeReader::parseMatParentsDocument(const std::string& text, CadNode& matNode, CadNodeList& parentsList,
                                            std::string* error)
{
    rapidjson::Document document;
    if (!parseObject(text, document, error))
        return false;
    const JsonValue* material = member(document, "Mat");
    if (material && !(material->IsObject() && member(*material, "CAD_name")))
        return refuse(error, "the material node has no \"CAD_name\"");
    const JsonValue* parents = member(document, "Parents");
    const bool readParents = parents && parents->IsArray();
    // Every tree is measured before any is read, so that a refusal changes nothing.
    if (material && !treeWithin(*material, kMaxTreeDepth))
        return refuseDeepTree(error);
    if (readParents) {
        for (const JsonValue& element : parents->GetArray()) {
            if (element.IsObject() && !treeWithin(element, kMaxTreeDepth))
                return refuseDeepTree(error);
        }
    }
    if (material)
        readNodeTree(*material, matNode);
    if (!readParents)
        return true;
    for (const JsonValue& element : parents->GetArray()) {
        // The reference from appendEmpty stays valid during the read, because the list does not
        // grow again until the next round.
        if (element.IsObject())
            readNodeTree(element, parentsList.appendEmpty());
    }
    return true;
}
