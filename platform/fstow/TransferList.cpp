/*
 * Reads a batch's JSON list into TransferItems, keeping list order. A text without an "objs" array
 * fails as a whole, while a bad element only raises the unresolved count. Both outputs are added
 * to, not cleared, so the caller passes them in empty.
 */
#include "platform/fstow/TransferList.h"

#include "shared/json/BoundedJson.h"

#include <rapidjson/document.h>

namespace kelto::fstow {
namespace {

bool readText(const rapidjson::Value& object, const char* name, std::string& out)
{
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString())
        return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

bool readItem(const rapidjson::Value& element, bool withCover, TransferItem& item)
{
    if (!element.IsObject())
        return false;
    const auto index = element.FindMember("fileIndex");
    // IsInt refuses 1.0, "1" and numbers beyond 32 bits, such as 2147483648.
    if (index == element.MemberEnd() || !index->value.IsInt())
        return false;
    item.fileIndex = index->value.GetInt();
    if (!readText(element, "localFilePath", item.localPath) || !readText(element, "remoteFileName", item.remoteName))
        return false;
    if (withCover) {
        const auto cover = element.FindMember("cover");
        // Only the integer 1 turns this on; true, "1" or a missing member leaves it false without
        // rejecting the item.
        item.cover = cover != element.MemberEnd() && cover->value.IsInt() && cover->value.GetInt() == 1;
    }
    return true;
}

} // namespace

bool TransferList::parse(const std::string& json, bool withCover, std::vector<TransferItem>& items, int& unresolved)
{
    rapidjson::Document document;
    if (kelto::json::parseBoundedJson(document, json).IsError() || !document.IsObject())
        return false;
    const auto objects = document.FindMember("objs");
    if (objects == document.MemberEnd() || !objects->value.IsArray())
        return false;
    for (const rapidjson::Value& element : objects->value.GetArray()) {
        // Made anew for each element, so fields read from a rejected one cannot leak into the
        // next.
        TransferItem item;
        if (readItem(element, withCover, item))
            items.push_back(std::move(item));
        else
            ++unresolved;
    }
    return true;
}

} // namespace kelto::fstow
