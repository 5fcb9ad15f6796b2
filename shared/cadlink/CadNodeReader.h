#pragma once
#include "shared/cadlink/CadNode.h"
#include "shared/cadlink/CadNodeList.h"

#include <rapidjson/document.h>

#include <string>

// Reads the node documents a plug-in receives into nodes the caller gives.
// A node object's string members go into `fields` (a later duplicate
// replaces an earlier one), the string members of its "CAD_RelFilePath"
// object into `relFilePaths`, those of its "Property" object into
// `properties`, and the objects of its "Child" array become its children;
// members of other types, and elements of "Child" or "Parents" that are no
// objects, are skipped. Entries already in the maps stay unless replaced.
//
// A document that is not JSON, nests deeper than kMaxJsonDepth, holds a
// tree deeper than kMaxTreeDepth, or lacks what it needs is refused whole: the nodes stay as they were and the parse answers false
// with the reason. Texts are bytes in the local code page, taken unchanged.
class CadNodeReader {
public:
    using JsonValue = rapidjson::Value;

    // The deepest node tree a document may carry, its top node included.
    static constexpr unsigned kMaxTreeDepth = 200;
    // The JSON nesting that such a tree takes at most: two levels per tree
    // level (the node object and its "Child" array), plus the document's own
    // object and list around a tree and a node's "Property" object. The
    // parse stops there, so no walk of a document can be driven deeper.
    static constexpr unsigned kMaxJsonDepth = 2 * kMaxTreeDepth + 2;

    // The members of one node object into the node's three maps.
    static void readNodeFields(const JsonValue& value, CadNode& node);
    // readNodeFields, then the "Child" array, recursively.
    static void readNodeTree(const JsonValue& value, CadNode& node);

    // A node document: an object with "CAD_name", read as a tree.
    static bool parseNodeDocument(const std::string& text, CadNode& node, std::string* error = nullptr);
    // {"Mat": node object, "Parents": [node object, ...]}: "Mat" into
    // `matNode` unless it lacks "CAD_name", in which case nothing at all is
    // read; each element of "Parents" appended to `parentsList`. A document
    // without "Mat" still has its parents read.
    static bool parseMatParentsDocument(const std::string& text, CadNode& matNode, CadNodeList& parentsList,
                                        std::string* error = nullptr);
};
