#pragma once
#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelto::plmsim {

// The order of a page of records that a request's "sortMeta" asks for:
// [{"field": name, "order": "asc" | "desc"}, ...], the first field deciding
// first. Fields compare as texts (a missing field is empty); records that
// compare equal keep the store's order.
class SortOrder {
public:
    // No "sortMeta" keeps the store's order; nothing, with the reason in
    // `error`, for one that is not such a list.
    static std::optional<SortOrder> make(const rapidjson::Value* sortMeta, std::string& error);

    void sort(std::vector<rapidjson::Document>& records) const;

private:
    struct Key {
        std::string field;
        bool descending;
    };

    explicit SortOrder(std::vector<Key> keys) : m_keys(std::move(keys)) {}

    bool before(const rapidjson::Value& left, const rapidjson::Value& right) const;

    std::vector<Key> m_keys;
};

} // namespace kelto::plmsim
