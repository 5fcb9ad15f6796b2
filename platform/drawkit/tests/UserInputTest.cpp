/*
 * Asks for points, distances, strings and selections from a console stream, a macro and a script,
 * and checks what comes back. Values, unexpected answers and errors are all turned into one
 * string, so a table row can state any of them as its result. The first tests feed the same answer
 * through the console and the macro. The later ones cover how a macro is cut into words, how it
 * passes on to the next input when its words run out, and what the console prints and does at the
 * end of its stream.
 */
#include "platform/drawkit/command/InputOptions.h"
#include "platform/drawkit/command/MacroInput.h"
#include "platform/drawkit/command/ScriptedInput.h"
#include "platform/drawkit/command/StreamConsole.h"
#include "platform/drawkit/db/KitError.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace kelto::drawkit;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

// What a request gave: the value as text, or the error's code and text.
std::string outcome(const std::function<std::string()>& request)
{
    try {
        return request();
    } catch (const OtherInput& other) {
        return "other input: " + other.text();
    } catch (const KitError& error) {
        return "error " + std::to_string(static_cast<int>(error.code())) + ": " + error.description();
    }
}

// Default stream formatting drops trailing zeros, so 10.0 reads "10"; distances go through
// std::to_string instead and read "2.500000".
std::string pointText(const Point3& p)
{
    std::ostringstream text;
    text << p.x << ',' << p.y << ',' << p.z;
    return text.str();
}

enum class Ask { Point, Distance, NonNegativeDistance, String, Selection };

std::string ask(UserIO& input, Ask kind)
{
    switch (kind) {
    case Ask::Point:
        return outcome([&] { return pointText(input.getPoint("Point:")); });
    case Ask::Distance:
        // 7.5 is the default that an empty answer takes; the radius request below is asked without
        // one.
        return outcome([&] { return std::to_string(input.getDist("Distance:", 0, 7.5)); });
    case Ask::NonNegativeDistance:
        return outcome([&] { return std::to_string(input.getDist("Radius:", InputOptions::kNonNegative)); });
    case Ask::String:
        return outcome([&] { return "text " + input.getString("Text:"); });
    case Ask::Selection:
        return outcome([&] { return std::to_string(input.select().size()) + " selected"; });
    }
    return {};
}

struct TextRow {
    std::string name;
    std::string text;
    Ask kind;
    std::string result;
};

class DrawkitTextInput : public ::testing::TestWithParam<TextRow> {};

// One answer typed on a console line and the same answer as a macro word
// read alike.
TEST_P(DrawkitTextInput, ReadsAnAnswer)
{
    const TextRow& row = GetParam();
    // The added newline makes an empty row an empty line. Without it the stream would be at its
    // end, which cancels the request instead of giving an empty answer.
    std::istringstream lines(row.text + "\n");
    std::ostringstream shown;
    StreamConsole console(lines, shown);
    EXPECT_EQ(ask(console, row.kind), row.result);
    // A blank ends a macro word, so an answer such as " 1 , 2" would be split and is tried on the
    // console only. The blank added to the text ends the word; for an empty row it produces one
    // empty word.
    if (row.text.find(' ') == std::string::npos) {
        ScriptedInput rest;
        MacroInput macro(row.text + " ", rest);
        EXPECT_EQ(ask(macro, row.kind), row.result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawkitTextInput,
    ::testing::Values(TextRow{"PlanePoint", "10,20", Ask::Point, "10,20,0"},
                      TextRow{"SpacePoint", "1.5,-2,3", Ask::Point, "1.5,-2,3"},
                      TextRow{"BlanksAroundNumbers", " 1 , 2", Ask::Point, "1,2,0"},
                      TextRow{"TrailingLetters", "10,20x", Ask::Point, "other input: 10,20x"},
                      TextRow{"FourCoordinates", "1,2,3,4", Ask::Point, "other input: 1,2,3,4"},
                      TextRow{"OneCoordinate", "7", Ask::Point, "other input: 7"},
                      TextRow{"NotANumber", "nan,1", Ask::Point, "other input: nan,1"},
                      TextRow{"Overflow", "1e999,0", Ask::Point, "other input: 1e999,0"},
                      TextRow{"KeywordAtAPoint", "Undo", Ask::Point, "other input: Undo"},
                      TextRow{"EmptyPoint", "", Ask::Point, "error 2: Empty input"},
                      TextRow{"Distance", "+2.5", Ask::Distance, "2.500000"},
                      TextRow{"EmptyDistanceTakesTheDefault", "", Ask::Distance, "7.500000"},
                      TextRow{"NegativeRadius", "-1", Ask::NonNegativeDistance,
                              "error 5: The distance must not be negative."},
                      TextRow{"Text", "2x", Ask::String, "text 2x"},
                      TextRow{"EmptySelection", "", Ask::Selection, "0 selected"},
                      TextRow{"TextAtASelection", "all", Ask::Selection, "other input: all"}),
    CaseName());

// Two blanks in a row give an empty word between them, while "\r\n" counts as a single separator,
// or another empty word would stand between "e" and "w". The final newline ends "x" without
// starting a further word, and reading past the end gives an empty string.
TEST(DrawkitMacroInput, EachSeparatorEndsOneWord)
{
    ScriptedInput rest;
    MacroInput macro("zoom  e\r\nw\tx\n", rest);
    std::vector<std::string> words;
    while (macro.hasInput())
        words.push_back(macro.nextWord());
    EXPECT_EQ(words, (std::vector<std::string>{"zoom", "", "e", "w", "x"}));
    EXPECT_EQ(macro.nextWord(), "");
}

// The script serves both as the next source of answers and as the place where output lands. The
// first request is answered by the macro, which echoes prompt and word there. With the macro used
// up, the point request reaches the script.
TEST(DrawkitMacroInput, EchoesItsAnswersAndHandsTheRestOn)
{
    ScriptedInput rest;
    rest.push(ScriptedInput::point({5, 6, 0}));
    MacroInput macro("2x ", rest);
    EXPECT_EQ(macro.getString("Zoom:"), "2x");
    EXPECT_FALSE(macro.hasInput());
    const Point3 point = macro.getPoint("Specify first corner:", InputOptions::kNoProjection);
    EXPECT_DOUBLE_EQ(point.x, 5.0);
    macro.putString("done");
    EXPECT_EQ(rest.output(), (std::vector<std::string>{"Zoom: 2x", "done"}));
    // One request shows that the string request never got through to the script, and its options
    // must arrive unchanged.
    ASSERT_EQ(rest.requests().size(), 1u);
    EXPECT_EQ(rest.requests()[0].options, InputOptions::kNoProjection);
}

// The carriage return of a "\r\n" line must not become part of the answer, or "3\r" would not read
// as a number. The second request finds no line left and is cancelled.
TEST(DrawkitStreamConsole, ShowsPromptsAndCancelsAtTheEndOfItsInput)
{
    std::istringstream lines("12,3\r\n");
    std::ostringstream shown;
    StreamConsole console(lines, shown);
    console.putString("Command: VIEW");
    EXPECT_EQ(ask(console, Ask::Point), "12,3,0");
    EXPECT_EQ(ask(console, Ask::String), "error 1: *Cancel*");
    // Messages end with a newline, prompts with a blank so that the answer follows on the same
    // line. The console does not echo the answer itself.
    EXPECT_EQ(shown.str(), "Command: VIEW\nPoint: Text: ");
}

} // namespace
