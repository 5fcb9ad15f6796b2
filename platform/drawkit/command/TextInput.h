#pragma once
#include "platform/drawkit/command/UserIO.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelto::drawkit {

// User input that arrives as text, one answer per request: a macro's words,
// a console's lines. Points are read as "x,y" or "x,y,z", distances as
// numbers; an empty answer is EmptyInput (a distance takes its default),
// anything else that does not read is OtherInput with the text. A selection
// has no text form: an empty answer selects nothing, any other text is
// OtherInput.
class TextInput : public UserIO {
public:
    Point3 getPoint(const std::string& prompt, int options = 0, PointInputTracker* tracker = nullptr) override;
    double getDist(const std::string& prompt, int options = 0, double defaultValue = 0.0,
                   DistanceInputTracker* tracker = nullptr) override;
    std::string getString(const std::string& prompt, int options = 0, StringInputTracker* tracker = nullptr) override;
    SelectionSet select(const std::string& prompt = "Select objects:", int options = 0) override;

    // Finite coordinates only; blanks around each number are allowed.
    static std::optional<Point3> parsePoint(std::string_view text);
    static std::optional<double> parseNumber(std::string_view text);

protected:
    // The next answer, the prompt shown or echoed as the source does it.
    virtual std::string readText(const std::string& prompt) = 0;
    // Where a request goes instead while this input has no text for it;
    // null when it reads every answer itself.
    virtual UserIO* passOn() { return nullptr; }
};

} // namespace kelto::drawkit
