// Typing into the view: where a line ends (blanks, quotes, brackets), what
// a finished line does with no request and during a point or text request,
// Escape and the control sequences.
#include "platform/drawkit/db/KitError.h"
#include "testing/TableRow.h"
#include "viewer/view/ViewCommandInput.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

using kelto::drawkit::KitError;
using kelto::drawkit::KitErrorCode;
using kelto::drawkit::OtherInput;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Types `keys` one by one: "\r" is Enter, "\x1b" Escape, "\b" Backspace,
// any other character a character key. Finished lines come back in order.
std::vector<QString> typeInto(ViewCommandInput& input, const QString& keys)
{
    std::vector<QString> lines;
    for (const QChar key : keys) {
        // Optional, because a finished line can itself be empty: ^J hands back an empty line,
        // while ^C hands back none.
        std::optional<QString> line;
        // Enter is passed with its text, Escape and Backspace by key code alone, and other
        // characters as text with key code 0. A control sequence such as ^C is therefore two
        // ordinary characters, the caret and the letter.
        if (key == QLatin1Char('\r'))
            line = input.typeKey(Qt::Key_Return, QStringLiteral("\r"));
        else if (key == QLatin1Char('\x1b'))
            line = input.typeKey(Qt::Key_Escape, QString());
        else if (key == QLatin1Char('\b'))
            line = input.typeKey(Qt::Key_Backspace, QString());
        else
            line = input.typeKey(0, QString(key));
        if (line)
            lines.push_back(*line);
    }
    return lines;
}

struct FreeRow {
    const char* name;
    QString keys;
    std::vector<QString> lines; // the lines run as commands
    QString typed;              // what stays typed
};

class TypingWithoutRequest : public ::testing::TestWithParam<FreeRow> {};

TEST_P(TypingWithoutRequest, EndsLinesWhereTheyEnd)
{
    const FreeRow& row = GetParam();
    ViewCommandInput input;
    EXPECT_EQ(typeInto(input, row.keys), row.lines);
    EXPECT_EQ(input.typedText(), row.typed);
}

// A blank ends a line only outside quotes and at bracket depth 0. In `)a b(c d` the first bracket
// makes the depth -1, so the blank after a is kept; the opening bracket brings it back to 0, and
// the blank after c ends the line. Backspace also takes back the effect of the character it
// removes. The key after ^J or ^C is used up as well: neither the a nor the x stays typed.
INSTANTIATE_TEST_SUITE_P(Rows, TypingWithoutRequest, ::testing::Values(
    FreeRow{"BlankEndsTheLine", "ab c", {"ab"}, "c"},
    FreeRow{"EnterEndsTheLine", "zoom\r", {"zoom"}, ""},
    FreeRow{"QuotedLineIsTheTextBetweenTheQuotes", "\"ab c\"", {"ab c"}, ""},
    FreeRow{"QuotesInsideKeepTheirBlanks", "x\"a b\"y z", {"x\"a b\"y"}, "z"},
    FreeRow{"BracketsKeepBlanks", "(a b) c", {"(a b)"}, "c"},
    FreeRow{"NegativeDepthKeepsBlanksUntilAnOpeningBracket", ")a b(c d", {")a b(c"}, "d"},
    FreeRow{"BackspaceTakesTheBracketBack", ")\ba b", {"a"}, "b"},
    FreeRow{"BackspaceTakesTheQuoteBack", "x\"\ba b", {"xa"}, "b"},
    FreeRow{"EscapeDropsTheTypedText", "ab\x1b" "c ", {"c"}, ""},
    FreeRow{"ControlJReadsAsEmpty", "^Jab\r", {""}, ""},
    FreeRow{"ControlCDropsTheTypedText", "^Cx", {}, ""}), CaseName());

TEST(TypingWithoutRequest, UndoHandsTheLastFinishedLineBackAndNothingAfterMoreTyping)
{
    ViewCommandInput input;
    typeInto(input, "ab ");
    // Asking does not use the line up, so a second undo gives the same one. A further key replaces
    // it with an empty result, and undo also clears the c that was typed.
    EXPECT_EQ(input.undo(), QStringLiteral("ab"));
    EXPECT_EQ(input.undo(), QStringLiteral("ab")) << "again and again";
    typeInto(input, "c");
    EXPECT_EQ(input.undo(), QString()) << "the line read before the latest key was empty";
    EXPECT_EQ(input.typedText(), QString());
}

enum class Ask { Point, Text };

// InvalidInput in a row means that the request returned normally, because the test starts from
// that value and only an exception changes it.
struct RequestRow {
    const char* name;
    Ask ask;
    QString keys;
    KitErrorCode error; // Cancelled, OtherInput or EmptyInput; any other: answered
    QString answer;     // the text answered, or the other input's text
};

class TypingDuringRequest : public ::testing::TestWithParam<RequestRow> {};

TEST_P(TypingDuringRequest, AnswersOrEndsTheRequest)
{
    const RequestRow& row = GetParam();
    ViewCommandInput input;
    int states = 0;
    ViewCommandInput::Hooks hooks;
    hooks.stateChanged = [&states] { ++states; };
    input.setHooks(hooks);
    // The request below does not return until it is answered or ended, so the keys are scheduled
    // beforehand and typed while it waits.
    QTimer::singleShot(0, [&] { typeInto(input, row.keys); });
    QString answered;
    KitErrorCode error = KitErrorCode::InvalidInput;
    try {
        if (row.ask == Ask::Point)
            input.getPoint("Specify first point:");
        else
            answered = QString::fromStdString(input.getString("Enter text:"));
    } catch (const OtherInput& other) {
        error = other.code();
        answered = QString::fromStdString(other.text());
    } catch (const KitError& failure) {
        error = failure.code();
    }
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(answered, row.answer);
    EXPECT_EQ(input.state(), ViewCommandInput::NoRequest);
    // One change when the request starts and one when it ends, also when it ends by an exception.
    EXPECT_EQ(states, 2) << "the request started and ended";
    EXPECT_EQ(input.typedText(), QString());
}

// The blank after ab finishes a text request, but inside quotes blanks belong to the answer and
// the closing quote finishes it without Enter. ^C takes effect only with the key that follows it,
// so that row needs the Enter.
INSTANTIATE_TEST_SUITE_P(Rows, TypingDuringRequest, ::testing::Values(
    RequestRow{"CoordinatesAreOtherInputOfAPointRequest", Ask::Point, "10,20\r", KitErrorCode::OtherInput, "10,20"},
    RequestRow{"EnterAloneAnswersEmpty", Ask::Point, "\r", KitErrorCode::EmptyInput, ""},
    RequestRow{"EscapeCancelsAPointRequest", Ask::Point, "12\x1b", KitErrorCode::Cancelled, ""},
    RequestRow{"ControlCCancelsAtTheNextKey", Ask::Point, "^C\r", KitErrorCode::Cancelled, ""},
    RequestRow{"BlankAnswersATextRequest", Ask::Text, "ab ", KitErrorCode::InvalidInput, "ab"},
    RequestRow{"QuotedTextAnswersWithItsBlanks", Ask::Text, "\"ab c\"", KitErrorCode::InvalidInput, "ab c"},
    RequestRow{"EscapeCancelsATextRequest", Ask::Text, "ab\x1b", KitErrorCode::Cancelled, ""}), CaseName());

} // namespace
