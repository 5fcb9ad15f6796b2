#pragma once
#include <rapidjson/document.h>

#include <string>

namespace kelto::plmsim {

// Small readers over RapidJSON values that treat a missing member or one of
// another type as absent, so handlers never trip over a malformed body.
// Parsing is iterative and refuses text nested deeper than
// kelto::json::kDefaultMaxJsonDepth, so a hostile body cannot overflow the
// stack of the parser or of anything that walks the document afterwards.
bool parseJson(const std::string& text, rapidjson::Document& document);
// Reads and parses a JSON file; `error` names the file and, for a text that
// does not parse, the fault and its offset. `text` receives the file as read.
bool readJsonFile(const std::string& path, rapidjson::Document& document, std::string& error,
                  std::string* text = nullptr);
std::string compactJson(const rapidjson::Value& value);
const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* name);
std::string textMember(const rapidjson::Value& object, const char* name);
// A copy of the object's members that are not arrays: the object without its
// lists (files, children), as lists and trees show it.
rapidjson::Value membersWithoutLists(const rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator);
// Sets the member `name` of an object to a string, adding it when absent.
void setTextMember(rapidjson::Value& object, const char* name, const std::string& text,
                   rapidjson::Document::AllocatorType& allocator);

} // namespace kelto::plmsim
