#pragma once
#include <optional>
#include <string>

namespace kelto::plmsim {

// One condition of a search by conditions: a record's field compared with
// "value1" by one of the fourteen compare words (letter case ignored). The
// value is plain text, never a pattern or a query language:
// - eq, neq, lt, gt, elt, egt: compared as numbers when both sides read as
//   numbers, else as texts;
// - like, leftlike, rightlike: the field contains, starts with, ends with it;
// - in, nin: the value is a comma-separated list of exact texts;
// - between: the value is "low,high", inclusive, compared as eq is;
// - is_null, is_not_null: the value is ignored; a missing or empty field is null.
class SearchCondition {
public:
    // Nothing, with the reason in `error`, for an unknown word or a value the
    // word cannot use ("between" without exactly one comma).
    static std::optional<SearchCondition> make(const std::string& compareWord, const std::string& value,
                                               std::string& error);

    bool meets(const std::string& field) const;

private:
    enum class Word { Eq, Neq, Lt, Gt, Elt, Egt, Between, In, Nin, Like, LeftLike, RightLike, IsNull, IsNotNull };

    SearchCondition(Word word, std::string value) : m_word(word), m_value(std::move(value)) {}

    // Below zero, zero or above zero as `field` orders before, with or after `value`.
    static int order(const std::string& field, const std::string& value);
    static bool listed(const std::string& field, const std::string& list);
    bool between(const std::string& field) const;

    Word m_word;
    std::string m_value;
};

} // namespace kelto::plmsim
