/*
 * Serialises CadNode trees through a rapidjson writer into a string buffer, whose text is copied
 * into the answer. The document methods open the outer structure and hand nodes to
 * writeNodeObject; below that, the recursion runs through writeChildObject, writeChildArray and
 * writeChildren. A top node calls writeChildren directly and gets "Child" even as a leaf, while a
 * nested node passes the test in writeChildArray first. The recursion has no depth limit of its
 * own and goes as deep as the tree.
 */
#include "shared/cadlink/CadNodeWriter.h"

namespace {

using JsonWriter = CadNodeWriter::JsonWriter;

// The names are written in this order, on which the golden texts of the tests depend.
const char* const kNamedFields[] = {"CAD_name", "CAD_path", "CAD_fullpath", "CAD_config"};

void writeString(JsonWriter& writer, const std::string& text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeKey(JsonWriter& writer, const std::string& key)
{
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

void writeMembers(JsonWriter& writer, const CadNode::TextMap& map)
{
    for (const auto& [key, value] : map) {
        writeKey(writer, key);
        writeString(writer, value);
    }
}

// A node inside "Child": its fields, then "Child" only for a node with children.
void writeChildObject(JsonWriter& writer, const CadNode& node)
{
    writer.StartObject();
    CadNodeWriter::writeNodeFields(writer, node);
    CadNodeWriter::writeChildArray(writer, node);
    writer.EndObject();
}

void writeChildren(JsonWriter& writer, const CadNode& node)
{
    writer.Key("Child");
    writer.StartArray();
    for (std::int32_t i = 0; i < node.childCount(); ++i)
        writeChildObject(writer, node.child(i));
    writer.EndArray();
}

} // namespace

void CadNodeWriter::writeNodeFields(JsonWriter& writer, const CadNode& node)
{
    for (const char* name : kNamedFields) {
        writer.Key(name);
        // field() answers an empty text for a missing key, so all four members appear in every
        // node object.
        writeString(writer, node.field(name));
    }
    writer.Key("Property");
    writer.StartObject();
    writeMembers(writer, node.properties);
    writer.EndObject();
}

void CadNodeWriter::writeChildArray(JsonWriter& writer, const CadNode& node)
{
    if (node.childCount() > 0)
        writeChildren(writer, node);
}

void CadNodeWriter::writeNodeObject(JsonWriter& writer, const CadNode& node)
{
    writer.StartObject();
    writeNodeFields(writer, node);
    writeChildren(writer, node);
    writer.EndObject();
}

std::string CadNodeWriter::writeRootMulitDocument(const CadNode& root, const CadNodeList& list)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("Root");
    writeNodeObject(writer, root);
    writer.Key("Mulit");
    writer.StartArray();
    for (const CadNode& node : list)
        writeNodeObject(writer, node);
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string CadNodeWriter::writeNodeDocument(const CadNode& root)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writeNodeObject(writer, root);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string CadNodeWriter::writeFlatMapJson(const CadNode::TextMap& map)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeMembers(writer, map);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
