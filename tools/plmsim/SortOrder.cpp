/*
 * Checks a request's sort list once in make() and turns it into keys that sort() applies to the
 * records. Without a list there are no keys, before() answers false for each pair, and the stable
 * sort leaves the records as they were.
 */
#include "tools/plmsim/SortOrder.h"

#include "tools/plmsim/Json.h"

#include <algorithm>

namespace kelto::plmsim {

std::optional<SortOrder> SortOrder::make(const rapidjson::Value* sortMeta, std::string& error)
{
    std::vector<Key> keys;
    if (!sortMeta)
        return SortOrder(keys);
    if (!sortMeta->IsArray()) {
        error = "\"sortMeta\" must be a list of {\"field\", \"order\"}";
        return std::nullopt;
    }
    for (const rapidjson::Value& entry : sortMeta->GetArray()) {
        const std::string field = textMember(entry, "field");
        const std::string order = textMember(entry, "order");
        if (field.empty() || (order != "asc" && order != "desc")) {
            error = "each \"sortMeta\" entry needs a \"field\" and the \"order\" \"asc\" or \"desc\"";
            return std::nullopt;
        }
        keys.push_back({field, order == "desc"});
    }
    return SortOrder(keys);
}

void SortOrder::sort(std::vector<rapidjson::Document>& records) const
{
    // Stability is what keeps tied records in the store's order, for descending keys too.
    std::stable_sort(records.begin(), records.end(),
                     [this](const rapidjson::Document& left, const rapidjson::Document& right) {
                         return before(left, right);
                     });
}

bool SortOrder::before(const rapidjson::Value& left, const rapidjson::Value& right) const
{
    for (const Key& key : m_keys) {
        // The comparison is by text, so "10" comes before "9" in ascending order.
        const int order = textMember(left, key.field.c_str()).compare(textMember(right, key.field.c_str()));
        if (order != 0)
            return key.descending ? order > 0 : order < 0;
    }
    // A full tie must give false both ways round, as the sort requires of a strict ordering.
    return false;
}

} // namespace kelto::plmsim
