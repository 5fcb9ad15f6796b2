/*
 * Turns JSON text into resources found by id, or refuses it as a whole. Loading reads the file,
 * bounds its size and hands the bytes to parse, which checks the root's members and then fills
 * strings, menus and bitmaps in turn. The helpers report a broken part by throwing Damage with its
 * place in the file; parse catches it and returns nothing, with that text as the reason, so a
 * half-read file never gets out.
 */
#include "shared/locale/ResourceFile.h"

#include "shared/json/BoundedJson.h"

#include "platform/win/Failure.h"
#include "platform/win/ReadFile.h"

#include <rapidjson/document.h>

#include <array>
#include <limits>
#include <stdexcept>

namespace kelto::locale {
namespace {

constexpr unsigned kMaxId = 65535;

// A part of the file that does not have the expected form; the text names it.
struct Damage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string textOf(const rapidjson::Value& value, const std::string& where)
{
    if (!value.IsString())
        throw Damage(where + " is not a string");
    // Passing the length keeps a text whole when it holds a NUL character.
    return std::string(value.GetString(), value.GetStringLength());
}

unsigned idOf(const std::string& key, const std::string& where)
{
    // The tests run from left to right, so std::stoul sees one to five digits and can neither
    // throw nor overflow. 65536 passes the digit tests and fails on the range; leading zeros are
    // accepted, so "007" is id 7.
    if (key.empty() || key.size() > 5 || key.find_first_not_of("0123456789") != std::string::npos
        || std::stoul(key) > kMaxId)
        throw Damage(where + " has the id \"" + key + "\", which is not a number from 0 to 65535");
    return static_cast<unsigned>(std::stoul(key));
}

// Calls `read(id, value, where)` for every member of the object `name` of the root.
template <typename Read>
void forEachById(const rapidjson::Value& root, const char* name, Read read)
{
    // A missing section is allowed and leaves its map empty.
    const auto found = root.FindMember(name);
    if (found == root.MemberEnd())
        return;
    if (!found->value.IsObject())
        throw Damage(std::string("\"") + name + "\" is not an object");
    for (const auto& member : found->value.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        // The place passed on for messages reads like "strings 829".
        const std::string where = std::string(name) + " " + key;
        read(idOf(key, std::string("\"") + name + "\""), member.value, where);
    }
}

// Strict Base64: the standard alphabet, padded to whole groups of four.
std::string decodeBase64(const std::string& encoded, const std::string& where)
{
    std::array<int, 256> values;
    // Characters outside the alphabet stay at -1. "=" is one of them, so padding is refused
    // anywhere but at the end of the last group.
    values.fill(-1);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t index = 0; index < alphabet.size(); ++index)
        values[static_cast<unsigned char>(alphabet[index])] = static_cast<int>(index);
    if (encoded.size() % 4 != 0)
        throw Damage(where + " is not Base64");
    std::string bytes;
    for (std::size_t group = 0; group < encoded.size(); group += 4) {
        const bool last = group + 4 == encoded.size();
        // "TWE=" has padding 1 and "TQ==" has 2. In "TW=E" the last character is no "=", so the
        // padding is 1, and the "=" at the third place is then looked up and refused.
        const int padding = last ? (encoded[group + 3] == '=') + (encoded[group + 2] == '=') : 0;
        unsigned bits = 0;
        // Four 6-bit values make 24 bits, with padding counted as zero. For "TWE=" the values 19,
        // 22, 4 and 0 give 0x4D6100; the first two bytes, "Ma", are written and the third is
        // dropped.
        for (int index = 0; index < 4; ++index) {
            const int value = index >= 4 - padding ? 0 : values[static_cast<unsigned char>(encoded[group + index])];
            if (value < 0)
                throw Damage(where + " is not Base64");
            bits = (bits << 6) | static_cast<unsigned>(value);
        }
        bytes += static_cast<char>(bits >> 16);
        if (padding < 2)
            bytes += static_cast<char>((bits >> 8) & 0xFF);
        if (padding < 1)
            bytes += static_cast<char>(bits & 0xFF);
    }
    return bytes;
}

// Calls itself for the entries of a popup. The recursion ends because parse has already limited
// the nesting of the JSON to kMaxDepth.
std::vector<ResourceMenuItem> readItems(const rapidjson::Value& items, const std::string& where)
{
    if (!items.IsArray())
        throw Damage(where + " is not a list");
    std::vector<ResourceMenuItem> entries;
    for (const rapidjson::Value& item : items.GetArray()) {
        // Positions in messages count from 1 and build up through the levels, as in "menus 241
        // entry 1 entry 2".
        const std::string at = where + " entry " + std::to_string(entries.size() + 1);
        if (!item.IsObject())
            throw Damage(at + " is not an object");
        ResourceMenuItem entry;
        const auto textMember = item.FindMember("text");
        const auto idMember = item.FindMember("id");
        const auto itemsMember = item.FindMember("items");
        if (textMember == item.MemberEnd())
            throw Damage(at + " has no \"text\"");
        entry.text = textOf(textMember->value, at + " text");
        entry.popup = itemsMember != item.MemberEnd();
        // The two sides are equal when the entry has both "id" and "items" or neither of them, and
        // both cases are refused.
        if (entry.popup == (idMember != item.MemberEnd()))
            throw Damage(at + " needs either an \"id\" or \"items\"");
        // With "text" and exactly one of the others known to be present, a count of 2 rules out
        // further members, repeated ones included.
        if (item.MemberCount() != 2)
            throw Damage(at + " has members besides \"text\" and \"id\" or \"items\"");
        if (entry.popup) {
            entry.items = readItems(itemsMember->value, at);
        } else {
            if (!idMember->value.IsUint() || idMember->value.GetUint() > kMaxId)
                throw Damage(at + " has an id that is not a number from 0 to 65535");
            entry.id = idMember->value.GetUint();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void checkMembers(const rapidjson::Value& root)
{
    if (!root.IsObject())
        throw Damage("the file is not a JSON object");
    const auto format = root.FindMember("format");
    if (format == root.MemberEnd() || !format->value.IsString()
        || textOf(format->value, "format") != ResourceFile::kFormat)
        throw Damage(std::string("the file's \"format\" is not \"") + ResourceFile::kFormat + "\"");
    for (const auto& member : root.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (name != "format" && name != "strings" && name != "menus" && name != "bitmaps")
            throw Damage("the file has the unknown member \"" + name + "\"");
    }
}

} // namespace

std::optional<ResourceFile> ResourceFile::parse(std::string_view text, std::string* error)
{
    rapidjson::Document document;
    const auto parsed = json::parseBoundedJson<rapidjson::kParseValidateEncodingFlag>(document, text.data(), text.size(),
                                                                                        kMaxDepth);
    if (parsed.IsError()) {
        win::fail(error, "not a resource file: " + json::describeJsonError(parsed, kMaxDepth));
        return std::nullopt;
    }
    try {
        // This has to come first: FindMember, which the section readers call on the root, needs a
        // JSON object.
        checkMembers(document);
        ResourceFile file;
        forEachById(document, "strings", [&file](unsigned id, const rapidjson::Value& value, const std::string& where) {
            // Assigning by number lets a later duplicate replace an earlier one, and "5" and "05"
            // count as the same id.
            file.m_strings[id] = textOf(value, where);
        });
        forEachById(document, "menus", [&file](unsigned id, const rapidjson::Value& value, const std::string& where) {
            file.m_menus[id] = readItems(value, where);
        });
        forEachById(document, "bitmaps", [&file](unsigned id, const rapidjson::Value& value, const std::string& where) {
            file.m_bitmaps[id] = decodeBase64(textOf(value, where), where);
        });
        return file;
    } catch (const Damage& damage) {
        win::fail(error, damage.what());
        return std::nullopt;
    }
}

std::optional<ResourceFile> ResourceFile::load(const std::string& path, std::string* error)
{
    std::string reason;
    const auto content = win::readWholeFile(path, &reason);
    // An empty result means that reading failed and carries its own reason; a result whose file
    // does not exist needs the message made here.
    if (!content || !content->exists) {
        win::fail(error, content ? "there is no file " + path : reason);
        return std::nullopt;
    }
    // The size is tested before parsing, so an oversized file costs the read but no JSON tree.
    if (content->bytes.size() > kMaxFileBytes) {
        win::fail(error, path + " is larger than a resource file can be");
        return std::nullopt;
    }
    auto file = parse(content->bytes, &reason);
    if (!file)
        win::fail(error, path + ": " + reason);
    return file;
}

// The pointer leads into this object's map and is valid only as long as the object keeps the
// entry; the same holds for menus and bitmaps.
const std::string* ResourceFile::string(unsigned id) const
{
    const auto found = m_strings.find(id);
    return found == m_strings.end() ? nullptr : &found->second;
}

const ResourceMenu* ResourceFile::menu(unsigned id) const
{
    const auto found = m_menus.find(id);
    return found == m_menus.end() ? nullptr : &found->second;
}

const std::string* ResourceFile::bitmap(unsigned id) const
{
    const auto found = m_bitmaps.find(id);
    return found == m_bitmaps.end() ? nullptr : &found->second;
}

} // namespace kelto::locale
