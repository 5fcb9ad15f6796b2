/*
 * Checks one compare word and its value up front and then tests record fields against them. make()
 * is the only way in from outside, since the constructor is private, so meets() can rely on a
 * known word and, for "between", on a value with exactly one comma. The comparing words and
 * "between" share order(), which picks numeric or text comparison for each pair of texts; the
 * other words work on the plain text.
 */
#include "tools/plmsim/SearchCondition.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kelto::plmsim {
namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The whole text as a finite number; nothing for any other text.
std::optional<double> numberOf(const std::string& text)
{
    // strtod skips leading white space, so " 5" has to be turned away here to stay a text.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The end pointer rejects trailing text such as "12kg", and isfinite rejects "inf" and "nan",
    // which strtod accepts.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the unsigned subtraction would wrap around for a text
    // shorter than its ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::optional<SearchCondition> SearchCondition::make(const std::string& compareWord, const std::string& value,
                                                     std::string& error)
{
    static const std::pair<const char*, Word> kWords[] = {
        {"eq", Word::Eq},           {"neq", Word::Neq},         {"lt", Word::Lt},
        {"gt", Word::Gt},           {"elt", Word::Elt},         {"egt", Word::Egt},
        {"between", Word::Between}, {"in", Word::In},           {"nin", Word::Nin},
        {"like", Word::Like},       {"leftlike", Word::LeftLike}, {"rightlike", Word::RightLike},
        {"is_null", Word::IsNull},  {"is_not_null", Word::IsNotNull},
    };
    const std::string word = lowerCase(compareWord);
    for (const auto& [name, known] : kWords) {
        if (word != name)
            continue;
        const auto comma = value.find(',');
        // between() splits at the first comma and relies on this check: "1,5" passes, "15" and
        // "1,5,9" are refused.
        if (known == Word::Between && (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos)) {
            error = "\"between\" needs \"value1\" as \"low,high\"";
            return std::nullopt;
        }
        return SearchCondition(known, value);
    }
    error = "unsupported compareLogic \"" + compareWord + "\"";
    return std::nullopt;
}

bool SearchCondition::meets(const std::string& field) const
{
    switch (m_word) {
    case Word::Eq:
        // Going through order() makes "1.0" equal to "1"; the list words below compare exact text,
        // so "1.0" is not in "1,2".
        return order(field, m_value) == 0;
    case Word::Neq:
        return order(field, m_value) != 0;
    case Word::Lt:
        return order(field, m_value) < 0;
    case Word::Gt:
        return order(field, m_value) > 0;
    case Word::Elt:
        return order(field, m_value) <= 0;
    case Word::Egt:
        return order(field, m_value) >= 0;
    case Word::Between:
        return between(field);
    case Word::In:
        return listed(field, m_value);
    case Word::Nin:
        return !listed(field, m_value);
    case Word::Like:
        return field.find(m_value) != std::string::npos;
    case Word::LeftLike:
        // A field shorter than the value compares as different here, so it needs no length check.
        return field.compare(0, m_value.size(), m_value) == 0;
    case Word::RightLike:
        return endsWith(field, m_value);
    case Word::IsNull:
        return field.empty();
    case Word::IsNotNull:
        return !field.empty();
    }
    return false;
}

int SearchCondition::order(const std::string& field, const std::string& value)
{
    const std::optional<double> left = numberOf(field);
    const std::optional<double> right = numberOf(value);
    // "9" against "10" gives -1 as numbers, while "9" against "10a" falls back to text and comes
    // out above zero.
    if (left && right)
        return *left < *right ? -1 : (*left > *right ? 1 : 0);
    return field.compare(value);
}

bool SearchCondition::listed(const std::string& field, const std::string& list)
{
    std::string::size_type start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        // Compares one item in place, without trimming, so "a, b" holds "a" and " b". An empty
        // field matches an empty item, as in "a,,b" or an empty list.
        if (list.compare(start, comma == std::string::npos ? std::string::npos : comma - start, field) == 0)
            return true;
        if (comma == std::string::npos)
            return false;
        start = comma + 1;
    }
}

bool SearchCondition::between(const std::string& field) const
{
    const auto comma = m_value.find(',');
    return order(field, m_value.substr(0, comma)) >= 0 && order(field, m_value.substr(comma + 1)) <= 0;
}

} // namespace kelto::plmsim
