#include "tools/plmsim/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kelto::plmsim {

bool parseJson(const std::string& text, rapidjson::Document& document)
{
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError();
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
    return std::string(value->GetString(), value->GetStringLength());
}

} // namespace kelto::plmsim
