#include "tools/plmsim/RecordReplies.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;
using Records = RecordReplies::Records;
using Allocator = rapidjson::Document::AllocatorType;

constexpr int kDefaultPageSize = 50;

const char* classMemberOf(Records records)
{
    return records == Records::Materials ? "partclassid" : "doc_classfiy_id";
}

bool readObject(const std::string& body, rapidjson::Document& document)
{
    return parseJson(body, document) && document.IsObject();
}

// A positive number sent as a JSON integer or as its text, else the fallback.
int positiveMember(const Value& object, const char* name, int fallback)
{
    const Value* member = memberOf(object, name);
    int number = 0;
    if (member && member->IsInt())
        number = member->GetInt();
    else if (member && member->IsString())
        number = std::atoi(member->GetString());
    return number > 0 ? number : fallback;
}

// The member names of one form of page, in the request and in the reply.
struct PageForm {
    const char* rows;
    const char* number;
    const char* size;
    const char* count;
};
constexpr PageForm kClassPage{"record", "curPageNum", "pageRecordNum", "totalPageNum"};
constexpr PageForm kConditionPage{"recordList", "pageIndex", "pageSize", "pageCount"};

// Fills `data` with the rows of the page that `request` asks for and the
// page figures: its number, its size and the number of pages.
void fillPage(const std::vector<rapidjson::Document>& objects, const Value& request, const PageForm& form,
              rapidjson::Document& data)
{
    Allocator& allocator = data.GetAllocator();
    const int number = positiveMember(request, form.number, 1);
    const int size = positiveMember(request, form.size, kDefaultPageSize);
    const int total = static_cast<int>(objects.size());
    Value rows(rapidjson::kArrayType);
    const long first = static_cast<long>(number - 1) * size;
    for (long i = first; i < total && i < first + size; ++i)
        rows.PushBack(membersWithoutLists(objects[static_cast<size_t>(i)], allocator), allocator);
    data.AddMember(rapidjson::StringRef(form.rows), rows, allocator);
    data.AddMember(rapidjson::StringRef(form.number), number, allocator);
    data.AddMember(rapidjson::StringRef(form.size), size, allocator);
    data.AddMember(rapidjson::StringRef(form.count), std::max(1, (total + size - 1) / size), allocator);
}

// One search condition against a value; nullopt for a comparison the server
// does not offer.
std::optional<bool> meets(const std::string& logic, const std::string& value, const std::string& wanted)
{
    if (logic == "eq")
        return value == wanted;
    if (logic == "neq")
        return value != wanted;
    if (logic == "like")
        return value.find(wanted) != std::string::npos;
    if (logic == "leftlike")
        return value.compare(0, wanted.size(), wanted) == 0;
    if (logic == "rightlike")
        return value.size() >= wanted.size() && value.compare(value.size() - wanted.size(), wanted.size(), wanted) == 0;
    if (logic == "is_null")
        return value.empty();
    if (logic == "is_not_null")
        return !value.empty();
    return std::nullopt;
}

} // namespace

std::string RecordReplies::detail(Records records, const std::string& code, const std::string& revision) const
{
    return m_store.detailReply(records, code, revision);
}

std::string RecordReplies::detailList(Records records, const std::string& body) const
{
    rapidjson::Document request;
    const Value* items = readObject(body, request) ? memberOf(request, "data") : nullptr;
    if (!items || !items->IsArray())
        return codeReply(400, "\"data\" must be an array of {\"code\", \"revision\"}");
    rapidjson::Document data(rapidjson::kArrayType);
    Allocator& allocator = data.GetAllocator();
    const bool documents = records == Records::Documents;
    for (const Value& item : items->GetArray()) {
        const std::optional<rapidjson::Document> object
            = m_store.byCode(records, textMember(item, "code"), textMember(item, "revision"));
        Value element(rapidjson::kObjectType);
        if (object)
            element.CopyFrom(*object, allocator);
        if (documents)
            element.AddMember("state", rapidjson::StringRef(object ? "success" : "failed"), allocator);
        data.PushBack(element, allocator);
    }
    return successReply(data);
}

std::string RecordReplies::classPage(Records records, const std::string& body) const
{
    rapidjson::Document request;
    if (!readObject(body, request))
        return codeReply(400, "the body must be a JSON object");
    const std::string classId = textMember(request, "classifyTopId");
    const std::vector<rapidjson::Document> objects = m_store.objectsWhere(records, [&](const Value& object) {
        return textMember(object, classMemberOf(records)) == classId;
    });
    rapidjson::Document data(rapidjson::kObjectType);
    fillPage(objects, request, kClassPage, data);
    data.AddMember("sortMeta", Value(rapidjson::kArrayType), data.GetAllocator());
    return successReply(data);
}

std::string RecordReplies::conditionPage(Records records, const std::string& body) const
{
    rapidjson::Document request;
    const Value* query = readObject(body, request) ? memberOf(request, "baseReqDto") : nullptr;
    if (!query || !query->IsObject())
        return codeReply(400, "\"baseReqDto\" must be an object");
    const Value* condition = memberOf(*query, "condition");
    const Value* conditions = condition ? memberOf(*condition, "commonVOs") : nullptr;
    const Value noConditions(rapidjson::kArrayType);
    if (!conditions)
        conditions = &noConditions;
    if (!conditions->IsArray())
        return codeReply(400, "\"commonVOs\" must be an array");
    for (const Value& item : conditions->GetArray()) {
        if (!meets(textMember(item, "compareLogic"), {}, {}))
            return codeReply(400, "unsupported compareLogic \"" + textMember(item, "compareLogic") + "\"");
    }
    const std::vector<rapidjson::Document> objects = m_store.objectsWhere(records, [&](const Value& object) {
        return std::all_of(conditions->Begin(), conditions->End(), [&object](const Value& item) {
            return *meets(textMember(item, "compareLogic"), textMember(object, textMember(item, "itemName").c_str()),
                          textMember(item, "value1"));
        });
    });
    const Value* pageRequest = memberOf(*query, "page");
    const Value noPage(rapidjson::kObjectType);
    rapidjson::Document data(rapidjson::kObjectType);
    fillPage(objects, pageRequest ? *pageRequest : noPage, kConditionPage, data);
    return successReply(data);
}

std::string RecordReplies::named(const std::string& kind, const std::string& name, const std::string& fallback) const
{
    const ReplyCatalog::Reply* reply = m_catalog.find(kind, name);
    return reply ? reply->text : fallback;
}

} // namespace kelto::plmsim
