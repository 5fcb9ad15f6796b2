#pragma once
#include "shared/cadlink/CadNode.h"
#include "shared/cadlink/CadNodeList.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

// Writes the node documents a plug-in sends, compact, with no white space.
// Strings are escaped as JSON requires (quotation mark, backslash, and the
// control characters below 0x20: \b \t \n \f \r, the others \u00XX); every
// other byte, those of multi-byte characters included, is copied unchanged.
//
// A node object holds "CAD_name", "CAD_path", "CAD_fullpath" and
// "CAD_config" (empty when missing), then "Property" (always, {} when empty),
// then "Child". The object of a document's node always has "Child", [] for
// a leaf; inside "Child" a node carries it only when it has children. Other
// fields, related files and the parent are not written.
class CadNodeWriter {
public:
    using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

    // The four names and "Property" of one node object.
    static void writeNodeFields(JsonWriter& writer, const CadNode& node);
    // "Child" with the node's children, only when it has any.
    static void writeChildArray(JsonWriter& writer, const CadNode& node);
    // One complete node object, "Child" always present.
    static void writeNodeObject(JsonWriter& writer, const CadNode& node);

    // {"Root": node object, "Mulit": [node object, ...]}: the drawing data
    // answer of the AutoCAD plug-in.
    static std::string writeRootMulitDocument(const CadNode& root, const CadNodeList& list);
    // The root's node object alone: the model answers of the SolidWorks add-in.
    static std::string writeNodeDocument(const CadNode& root);
    // One object with a string member per entry, in key order (the about text).
    static std::string writeFlatMapJson(const CadNode::TextMap& map);
};
