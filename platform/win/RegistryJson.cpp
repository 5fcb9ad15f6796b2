/*
 * Turns a registry tree into JSON text and back. Reading first parses the text with limits on
 * depth and encoding, then descends from the root key, building each key from its values and
 * subkeys; the first part of the wrong shape throws Damage, which parseRegistryJson turns into a
 * reason. Writing descends the same way, and a false result travels up through the calls until
 * registryToJson reports it. The type names and member names used by the two directions must stay
 * in step.
 */
#include "platform/win/RegistryJson.h"

// Writers of this file refuse text that is not UTF-8 instead of writing bytes
// that would make the file unreadable. (PrettyWriter ignores its own flags
// argument in the RapidJSON of Debian 12, so the default is set here.)
#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteValidateEncodingFlag
#include "shared/json/BoundedJson.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <limits>
#include <stdexcept>

namespace kelto::win {
namespace {

// registryToJson writes this number and parseRegistryJson refuses a file with another one.
constexpr int kFormat = 1;
constexpr const char* kString = "string";
constexpr const char* kDword = "dword";
constexpr const char* kMultiString = "multi-string";
// The file object, the root key and, per level below it, a list of keys and a
// key; at the deepest key a list of values, a value and a multi-string. One
// level more fits, so that the reader names the key that goes too deep.
constexpr unsigned kMaxFileDepth = 2 * (RegistryKey::kMaxDepth + 1) + 5;

// A part of the file that does not have the expected shape; `where` names it.
struct Damage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result refers into the parsed document and is valid only as long as that lives.
const rapidjson::Value& member(const rapidjson::Value& object, const char* name, const std::string& where)
{
    if (!object.IsObject())
        throw Damage(where + " is not an object");
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd())
        throw Damage(where + " has no \"" + name + "\"");
    return found->value;
}

std::string text(const rapidjson::Value& value, const std::string& where)
{
    if (!value.IsString())
        throw Damage(where + " is not a string");
    // The length is passed along because a JSON string may hold a zero character, at which a plain
    // C string would end.
    return std::string(value.GetString(), value.GetStringLength());
}

const rapidjson::Value::ConstArray array(const rapidjson::Value& value, const std::string& where)
{
    if (!value.IsArray())
        throw Damage(where + " is not a list");
    return value.GetArray();
}

// The "type" member decides which alternative of RegistryData is made, and "data" must fit it
// exactly; nothing is converted.
RegistryData readData(const rapidjson::Value& value, const std::string& where)
{
    const std::string type = text(member(value, "type", where), where + " type");
    const rapidjson::Value& data = member(value, "data", where);
    if (type == kString)
        return text(data, where + " data");
    if (type == kDword) {
        // IsUint refuses negative numbers, fractions and anything above 4294967295, so 4294967296
        // is reported as damage instead of being cut to 0.
        if (!data.IsUint())
            throw Damage(where + " data is not a DWORD");
        return static_cast<std::uint32_t>(data.GetUint());
    }
    if (type == kMultiString) {
        std::vector<std::string> strings;
        for (const rapidjson::Value& item : array(data, where + " data"))
            strings.push_back(text(item, where + " data"));
        return strings;
    }
    throw Damage(where + " has the unknown type \"" + type + "\"");
}

// `prefix` is the path of the key that holds this one followed by "\\";
// the root key has none. `levelsBelow` is how many levels may still follow.
RegistryKey readKey(const rapidjson::Value& object, const std::optional<std::string>& prefix,
                    std::size_t levelsBelow)
{
    // Until the name has been read, a message can only tell which key holds this one.
    const std::string owner = prefix ? "a key below \"" + *prefix + "\"" : "the root key";
    RegistryKey key(text(member(object, "name", owner), owner + " name"));
    // The root's own name never enters a path. A key "Software" below the root gets the prefix ""
    // and the path "Software", and hands "Software\" to its subkeys, so that "Kelto" there is
    // named "Software\Kelto".
    const std::string path = prefix ? *prefix + key.name() : std::string();
    const std::string where = prefix ? "the key \"" + path + "\"" : owner;
    for (const rapidjson::Value& value : array(member(object, "values", where), where + " values")) {
        const std::string name = text(member(value, "name", where + " value"), where + " value name");
        // The lookup ignores case, so "Path" and "PATH" clash. Without this check setValue would
        // silently replace the first by the second.
        if (key.value(name))
            throw Damage(where + " has two values named \"" + name + "\"");
        key.setValue(name, readData(value, where + " value \"" + name + "\""));
    }
    const auto subkeys = array(member(object, "keys", where), where + " keys");
    // Checked before the loop, which subtracts one from an unsigned number: at 0 it would wrap and
    // lift the limit. The root starts with 512, so a key at level 512 gets 0 and may have no
    // subkeys.
    if (!subkeys.Empty() && levelsBelow == 0)
        throw Damage(where + " has keys deeper than " + std::to_string(RegistryKey::kMaxDepth) + " levels");
    for (const rapidjson::Value& subkey : subkeys) {
        // The subtree is read completely before its name is compared, so damage inside it is
        // reported ahead of a duplicate name.
        if (!key.addSubkey(readKey(subkey, prefix ? path + "\\" : std::string(), levelsBelow - 1)))
            throw Damage(where + " has two subkeys of the same name");
    }
    return key;
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

bool writeText(Writer& writer, const std::string& value)
{
    // False when the text is not valid UTF-8; the explicit size keeps zero characters inside the
    // text.
    return writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Adds "type" and "data" to the value object that writeKey has opened, with one overload for each
// type that readData knows.
struct DataWriter {
    Writer& writer;
    bool operator()(const std::string& value) const
    {
        return writer.Key("type") && writer.String(kString) && writer.Key("data") && writeText(writer, value);
    }
    bool operator()(std::uint32_t value) const
    {
        return writer.Key("type") && writer.String(kDword) && writer.Key("data") && writer.Uint(value);
    }
    bool operator()(const std::vector<std::string>& values) const
    {
        // Once `written` is false, the && chains skip all further output.
        bool written = writer.Key("type") && writer.String(kMultiString) && writer.Key("data") && writer.StartArray();
        for (const std::string& value : values)
            written = written && writeText(writer, value);
        return written && writer.EndArray();
    }
};

// Writes the key and, by recursion, everything below it. After a false result the buffer holds
// half a document, which the caller must drop.
bool writeKey(Writer& writer, const RegistryKey& key)
{
    bool written = writer.StartObject() && writer.Key("name") && writeText(writer, key.name())
        && writer.Key("values") && writer.StartArray();
    for (const auto& [name, data] : key.values()) {
        written = written && writer.StartObject() && writer.Key("name") && writeText(writer, name)
            && std::visit(DataWriter{writer}, data) && writer.EndObject();
    }
    written = written && writer.EndArray() && writer.Key("keys") && writer.StartArray();
    for (const RegistryKey& subkey : key.subkeys())
        written = written && writeKey(writer, subkey);
    return written && writer.EndArray() && writer.EndObject();
}

} // namespace

std::optional<RegistryKey> parseRegistryJson(const std::string& json, std::string* error)
{
    rapidjson::Document document;
    const rapidjson::ParseResult parsed =
        kelto::json::parseBoundedJson<rapidjson::kParseValidateEncodingFlag>(document, json, kMaxFileDepth);
    // Broken syntax, invalid UTF-8 and excessive nesting end here, before any member is looked up.
    if (parsed.IsError()) {
        if (error)
            *error = kelto::json::describeJsonError(parsed, kMaxFileDepth);
        return std::nullopt;
    }
    // Damage thrown at any level of readKey arrives here, and the partly built tree is discarded
    // on the way.
    try {
        const rapidjson::Value& format = member(document, "format", "the file");
        if (!format.IsInt() || format.GetInt() != kFormat)
            throw Damage("the file has an unknown format");
        // The missing prefix marks the root key.
        return readKey(member(document, "root", "the file"), std::nullopt, RegistryKey::kMaxDepth);
    } catch (const Damage& damage) {
        if (error)
            *error = damage.what();
        return std::nullopt;
    }
}

std::optional<std::string> registryToJson(const RegistryKey& root, std::string* error)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 1);
    const bool written = writer.StartObject() && writer.Key("format") && writer.Int(kFormat)
        && writer.Key("root") && writeKey(writer, root) && writer.EndObject();
    // The writer validates encoding, so the refusal of a text is what makes the chain fail; the
    // partial buffer is not returned.
    if (!written) {
        if (error)
            *error = "a name or text is not valid UTF-8";
        return std::nullopt;
    }
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

} // namespace kelto::win
