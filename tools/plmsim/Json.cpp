/*
 * Wraps RapidJSON parsing, lookup and writing so that callers get a null pointer or an empty
 * string where a member is missing or has the wrong type. Parsing from a string and from a file
 * goes through the same bounded parser, and the setters copy their text into the allocator they
 * are given.
 */
#include "tools/plmsim/Json.h"

#include "shared/json/BoundedJson.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

namespace kelto::plmsim {

bool parseJson(const std::string& text, rapidjson::Document& document)
{
    return !kelto::json::parseBoundedJson(document, text).IsError();
}

bool readJsonFile(const std::string& path, rapidjson::Document& document, std::string& error, std::string* text)
{
    // Binary mode keeps line endings as they are, so error offsets and the returned text match the
    // bytes on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::string read = content.str();
    // Handed over before parsing, so the caller has the text even when the parse fails.
    if (text)
        *text = read;
    const rapidjson::ParseResult parsed = kelto::json::parseBoundedJson(document, read);
    if (parsed.IsError()) {
        error = path + ": " + kelto::json::describeJsonError(parsed);
        return false;
    }
    return true;
}

std::string compactJson(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* name)
{
    // RapidJSON asserts when FindMember is called on anything but an object, so this test has to
    // come first.
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string textMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = memberOf(object, name);
    if (!value || !value->IsString())
        return {};
    // Passing the length keeps text after an embedded NUL character.
    return std::string(value->GetString(), value->GetStringLength());
}

// The argument must be an object. Arrays are dropped at the top level alone; an array inside a
// member object is copied with it.
rapidjson::Value membersWithoutLists(const rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value copy(rapidjson::kObjectType);
    for (const auto& member : object.GetObject()) {
        if (!member.value.IsArray())
            copy.AddMember(rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator), allocator);
    }
    return copy;
}

void setTextMember(rapidjson::Value& object, const char* name, const std::string& text,
                   rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    // AddMember does not look for duplicates, so an existing member is searched for and
    // overwritten first. Assigning a RapidJSON value moves it, which leaves the local one null.
    const auto member = object.FindMember(name);
    if (member != object.MemberEnd())
        member->value = value;
    else
        object.AddMember(rapidjson::Value(name, allocator), value, allocator);
}

} // namespace kelto::plmsim
