/*
 * Turns text into the answers of UserIO requests. A request first asks passOn() for another input
 * and, given one, hands the whole request over, tracker included; otherwise it reads one text
 * through readText() and parses it without calling the tracker. parsePoint() splits at commas and
 * leaves each piece to parseNumber().
 */
#include "platform/drawkit/command/TextInput.h"

#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/db/ValueText.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace kelto::drawkit {

std::optional<double> TextInput::parseNumber(std::string_view text)
{
    // Not strtod: a user's locale must not change what a macro means.
    std::string_view number = ValueText::trimmed(text);
    // from_chars() takes no leading plus, so "+5" is read as "5". The plus of "+-5" stays and
    // makes it fail, where stripping it would give -5.
    if (number.size() > 1 && number.front() == '+' && number[1] != '-')
        number.remove_prefix(1);
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    // Text left over, as in "12abc", is refused. from_chars() also accepts "inf" and "nan", hence
    // the finite check.
    if (number.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Point3> TextInput::parsePoint(std::string_view text)
{
    std::vector<double> coordinates;
    // A fourth number is read just to tell that there are too many, so "1,2,3,4" is refused below.
    // "1,2," fails earlier, on the empty piece after its last comma.
    while (coordinates.size() < 4) {
        const std::size_t comma = text.find(',');
        const auto number = parseNumber(text.substr(0, comma));
        if (!number)
            return std::nullopt;
        coordinates.push_back(*number);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (coordinates.size() < 2 || coordinates.size() > 3)
        return std::nullopt;
    return Point3{coordinates[0], coordinates[1], coordinates.size() == 3 ? coordinates[2] : 0.0};
}

Point3 TextInput::getPoint(const std::string& prompt, int options, PointInputTracker* tracker)
{
    if (UserIO* other = passOn())
        return other->getPoint(prompt, options, tracker);
    const std::string text = readText(prompt);
    if (text.empty())
        throw EmptyInput();
    if (const auto point = parsePoint(text))
        return *point;
    throw OtherInput(text);
}

double TextInput::getDist(const std::string& prompt, int options, double defaultValue, DistanceInputTracker* tracker)
{
    if (UserIO* other = passOn())
        return other->getDist(prompt, options, defaultValue, tracker);
    const std::string text = readText(prompt);
    if (text.empty())
        return defaultValue;
    const auto distance = parseNumber(text);
    if (!distance)
        throw OtherInput(text);
    return admittedDistance(*distance, options);
}

std::string TextInput::getString(const std::string& prompt, int options, StringInputTracker* tracker)
{
    if (UserIO* other = passOn())
        return other->getString(prompt, options, tracker);
    // An empty text is returned as an answer here and does not raise EmptyInput.
    return readText(prompt);
}

SelectionSet TextInput::select(const std::string& prompt, int options)
{
    if (UserIO* other = passOn())
        return other->select(prompt, options);
    const std::string text = readText(prompt);
    if (!text.empty())
        throw OtherInput(text);
    return {};
}

} // namespace kelto::drawkit
