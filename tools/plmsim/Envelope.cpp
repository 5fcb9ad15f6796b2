/*
 * Builds the JSON text of a reply in memory: both public functions go through one private writer,
 * which puts code and message first and adds data when it is given a value.
 */
#include "tools/plmsim/Envelope.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kelto::plmsim {
namespace {

std::string envelope(int code, const std::string& message, const rapidjson::Value* data)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(code);
    writer.Key("message");
    // Passing the length keeps a message with an embedded NUL character whole.
    writer.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
    if (data) {
        writer.Key("data");
        data->Accept(writer);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

std::string successReply(const rapidjson::Value& data, const std::string& message)
{
    return envelope(200, message, &data);
}

std::string codeReply(int code, const std::string& message)
{
    return envelope(code, message, nullptr);
}

} // namespace kelto::plmsim
