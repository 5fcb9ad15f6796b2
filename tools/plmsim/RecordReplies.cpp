/*
 * Assembles the reply texts for reading records. Position lists look up the requested items one by
 * one; class and condition pages first let the store collect the matching objects, then fillPage()
 * cuts out the requested page and adds the page figures. Requests that cannot be used come back as
 * a 400 envelope in the returned text, not as an exception. No call leaves state behind, and
 * results are copied into the allocator of the reply document, which owns them until the text is
 * written.
 */
#include "tools/plmsim/RecordReplies.h"

#include "tools/plmsim/Envelope.h"
#include "tools/plmsim/Json.h"
#include "tools/plmsim/SearchCondition.h"
#include "tools/plmsim/SortOrder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace kelto::plmsim {
namespace {

using rapidjson::Value;
using Records = RecordReplies::Records;
using Allocator = rapidjson::Document::AllocatorType;

// Used when the request gives no page size or one that is not positive.
constexpr int kDefaultPageSize = 50;

// The class is looked up in a record under exactly this name, so the spelling must stay as it is
// in the records.
const char* classMemberOf(Records records)
{
    return records == Records::Materials ? "partclassid" : "doc_classfiy_id";
}

// An array or a bare value at the top counts as unreadable, just like broken JSON.
bool readObject(const std::string& body, rapidjson::Document& document)
{
    return parseJson(body, document) && document.IsObject();
}

// A positive number sent as a JSON integer or as its text, else the fallback.
int positiveMember(const Value& object, const char* name, int fallback)
{
    // 25 and "25" both give 25. Zero, a negative number, a fraction such as 2.5 and text without
    // leading digits such as "abc" all end in the fallback.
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
    // `number` and `size` are read from the request and written to the reply; `rows` and `count`
    // appear in the reply alone. The names are added to the JSON by pointer without copying, so
    // they must be string literals or live as long.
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
    // Page numbers start at 1. With page 3, size 50 and 120 objects, `first` is 100 and the rows
    // are 100 to 119. A page past the end gives an empty list, not an error. The cast comes before
    // the multiplication so that the product is computed as long.
    const long first = static_cast<long>(number - 1) * size;
    for (long i = first; i < total && i < first + size; ++i)
        rows.PushBack(membersWithoutLists(objects[static_cast<size_t>(i)], allocator), allocator);
    data.AddMember(rapidjson::StringRef(form.rows), rows, allocator);
    // The figures are those really used: a request with size 0 gets 50 back.
    data.AddMember(rapidjson::StringRef(form.number), number, allocator);
    data.AddMember(rapidjson::StringRef(form.size), size, allocator);
    // Rounds up: 120 objects at 50 a page give (120 + 49) / 50 = 3. With no objects the division
    // gives 0, and max() raises it to one empty page.
    data.AddMember(rapidjson::StringRef(form.count), std::max(1, (total + size - 1) / size), allocator);
}

// A field of a record as the text a condition compares: a string as it is,
// a number or a truth value as JSON writes it; empty for anything else.
std::string fieldText(const Value& record, const std::string& name)
{
    const Value* field = memberOf(record, name.c_str());
    if (!field)
        return {};
    if (field->IsString())
        return std::string(field->GetString(), field->GetStringLength());
    // true becomes "true" and 12 becomes "12"; null, arrays and objects become empty text, so a
    // condition cannot tell them from a missing field.
    return field->IsNumber() || field->IsBool() ? compactJson(*field) : std::string();
}

using Conditions = std::vector<std::pair<std::string, SearchCondition>>;

// The conditions of "commonVOs" as (field name, condition); false with the
// reason for a list that is not one or a condition that cannot be applied.
bool readConditions(const Value& query, Conditions& conditions, std::string& error)
{
    const Value* condition = memberOf(query, "condition");
    const Value* items = condition ? memberOf(*condition, "commonVOs") : nullptr;
    // A query without a condition list is valid and leaves `conditions` empty, which lets all
    // objects pass.
    if (!items)
        return true;
    if (!items->IsArray()) {
        error = "\"commonVOs\" must be an array";
        return false;
    }
    for (const Value& item : items->GetArray()) {
        std::optional<SearchCondition> made
            = SearchCondition::make(textMember(item, "compareLogic"), textMember(item, "value1"), error);
        // The first condition that cannot be made ends the reading, with the reason that make()
        // left in `error`; the whole search is then refused, not run with the conditions read so
        // far.
        if (!made)
            return false;
        conditions.emplace_back(textMember(item, "itemName"), *made);
    }
    return true;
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
    // One element is pushed per item even when nothing is found, because the client matches reply
    // to request by position. Two documents of which the second is unknown give [{..., "state":
    // "success"}, {"state": "failed"}]; an item asked for twice is answered twice.
    for (const Value& item : items->GetArray()) {
        const std::optional<rapidjson::Document> object
            = m_store.byCode(records, textMember(item, "code"), textMember(item, "revision"));
        Value element(rapidjson::kObjectType);
        // A deep copy is needed because `object` ends with this pass of the loop, while the reply
        // is written after it.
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
    const Value* sortMeta = memberOf(request, "sortMeta");
    std::string error;
    const std::optional<SortOrder> order = SortOrder::make(sortMeta, error);
    if (!order)
        return codeReply(400, error);
    const ClassPaths& classes = classesOf(records);
    std::string path = textMember(request, "classifyTopPath");
    const std::string classId = textMember(request, "classifyTopId");
    // A path in the request takes precedence; the id is used only when the path is empty.
    const bool byId = path.empty() && !classId.empty();
    if (byId)
        path = classes.pathOf(classId);
    std::vector<rapidjson::Document> objects = m_store.objectsWhere(records, [&](const Value& object) {
        const std::string objectClass = textMember(object, classMemberOf(records));
        // When the id has no known path, the tree cannot say what lies below the class, so only
        // objects filed under exactly that id match. An empty path must not reach within() in this
        // case, since there it stands for no restriction.
        return byId && path.empty() ? objectClass == classId : classes.within(objectClass, path);
    });
    // Sorting must come before the page is cut, or the order would hold just within a page taken
    // from the store's order.
    order->sort(objects);
    rapidjson::Document data(rapidjson::kObjectType);
    fillPage(objects, request, kClassPage, data);
    // The order is echoed as the client sent it, or as an empty array when none was sent.
    Value echoedOrder(rapidjson::kArrayType);
    if (sortMeta)
        echoedOrder.CopyFrom(*sortMeta, data.GetAllocator());
    data.AddMember("sortMeta", echoedOrder, data.GetAllocator());
    return successReply(data);
}

std::string RecordReplies::conditionPage(Records records, const std::string& body) const
{
    rapidjson::Document request;
    const Value* query = readObject(body, request) ? memberOf(request, "baseReqDto") : nullptr;
    if (!query || !query->IsObject())
        return codeReply(400, "\"baseReqDto\" must be an object");
    Conditions conditions;
    std::string error;
    if (!readConditions(*query, conditions, error))
        return codeReply(400, error);
    const ClassPaths& classes = classesOf(records);
    const std::string path = textMember(*query, "path");
    // An object must lie below the path and meet all conditions; two conditions on the same field
    // therefore narrow the result. all_of() is true for an empty list, so a search without
    // conditions filters by path alone. Nothing is sorted here: pages follow the order in which
    // the store returns the objects.
    const std::vector<rapidjson::Document> objects = m_store.objectsWhere(records, [&](const Value& object) {
        return classes.within(textMember(object, classMemberOf(records)), path)
               && std::all_of(conditions.begin(), conditions.end(), [&object](const auto& condition) {
                      return condition.second.meets(fieldText(object, condition.first));
                  });
    });
    const Value* pageRequest = memberOf(*query, "page");
    // Stands in for a missing "page", so that fillPage() falls back to page 1 with the default
    // size.
    const Value noPage(rapidjson::kObjectType);
    rapidjson::Document data(rapidjson::kObjectType);
    fillPage(objects, pageRequest ? *pageRequest : noPage, kConditionPage, data);
    return successReply(data);
}

const ClassPaths& RecordReplies::classesOf(Records records) const
{
    return records == Records::Materials ? m_classes.materials : m_classes.documents;
}

// `fallback` is a complete reply text in its envelope, not a message, because it is returned
// exactly as a recorded reply would be.
std::string RecordReplies::named(const std::string& kind, const std::string& name, const std::string& fallback) const
{
    const ReplyCatalog::Reply* reply = m_catalog.find(kind, name);
    return reply ? reply->text : fallback;
}

} // namespace kelto::plmsim
