/*
 * Answers input requests from a queue of prepared answers, and records the requests and the text
 * put out. The factory functions build answers, tracking() and whileWaiting() extend them, and
 * push() queues them. Each get function and select() calls take() for the next answer, and those
 * with a tracker feed it the tracked values. They then return the value if its kind fits and
 * otherwise leave by refuse(). Answers are used strictly in the order pushed, whatever is
 * requested.
 */
#include "platform/drawkit/command/ScriptedInput.h"

#include "platform/drawkit/command/InputTracker.h"
#include "platform/drawkit/db/KitError.h"

namespace kelto::drawkit {

namespace {

ScriptedInput::Answer answerOf(ScriptedInput::Answer::Kind kind)
{
    ScriptedInput::Answer answer;
    answer.kind = kind;
    return answer;
}

} // namespace

// The three overloads fill separate lists, and a request reads just the one for its own type:
// distances tracked on an answer are ignored by getPoint(). Returning the answer itself allows
// chaining.
ScriptedInput::Answer& ScriptedInput::Answer::tracking(std::vector<Point3> points)
{
    trackedPoints = std::move(points);
    return *this;
}

ScriptedInput::Answer& ScriptedInput::Answer::tracking(std::vector<double> distances)
{
    trackedDistances = std::move(distances);
    return *this;
}

ScriptedInput::Answer& ScriptedInput::Answer::tracking(std::vector<std::string> texts)
{
    trackedTexts = std::move(texts);
    return *this;
}

ScriptedInput::Answer& ScriptedInput::Answer::whileWaiting(std::function<void()> work)
{
    action = std::move(work);
    return *this;
}

ScriptedInput::Answer ScriptedInput::point(const Point3& point)
{
    Answer answer = answerOf(Answer::Kind::Point);
    answer.point = point;
    return answer;
}

ScriptedInput::Answer ScriptedInput::distance(double distance)
{
    Answer answer = answerOf(Answer::Kind::Distance);
    answer.distance = distance;
    return answer;
}

ScriptedInput::Answer ScriptedInput::text(std::string text)
{
    Answer answer = answerOf(Answer::Kind::Text);
    answer.text = std::move(text);
    return answer;
}

ScriptedInput::Answer ScriptedInput::selection(SelectionSet selection)
{
    Answer answer = answerOf(Answer::Kind::Selection);
    answer.selection = std::move(selection);
    return answer;
}

ScriptedInput::Answer ScriptedInput::cancel()
{
    return answerOf(Answer::Kind::Cancel);
}

ScriptedInput::Answer ScriptedInput::empty()
{
    return answerOf(Answer::Kind::Empty);
}

void ScriptedInput::push(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

ScriptedInput::Answer ScriptedInput::take(Request request)
{
    // Recorded before anything can throw, so requests that end in a cancel are listed too.
    m_requests.push_back(std::move(request));
    if (m_answers.empty()) {
        // Running out looks like a user's cancel to the command; this flag tells it apart from a
        // scripted Cancel.
        m_ranOut = true;
        throw CancelledInput();
    }
    Answer answer = std::move(m_answers.front());
    // Removed before the action runs, so a request made by the action gets the next answer instead
    // of this one again.
    m_answers.pop_front();
    // Runs before the Cancel check, so a cancelling answer still does its work first.
    if (answer.action)
        answer.action();
    if (answer.kind == Answer::Kind::Cancel)
        throw CancelledInput();
    return answer;
}

// Throws on every path, and the callers rely on that: after it they use the value without another
// check.
void ScriptedInput::refuse(const Answer& answer, const char* wanted) const
{
    if (answer.kind == Answer::Kind::Text)
        throw OtherInput(answer.text);
    if (answer.kind == Answer::Kind::Empty)
        throw EmptyInput();
    throw KitError(KitErrorCode::InvalidInput, std::string("The scripted answer does not fit a request for ") + wanted);
}

Point3 ScriptedInput::getPoint(const std::string& prompt, int options, PointInputTracker* tracker)
{
    Answer answer = take({Request::Kind::Point, prompt, options, tracker != nullptr});
    // The tracker gets its values before the kind is checked, so it sees them even when the answer
    // is then refused. A Cancel has already thrown in take(), so its tracked values are not
    // delivered.
    if (tracker) {
        for (const Point3& point : answer.trackedPoints)
            tracker->setValue(point);
    }
    // Empty has no default to fall back on here, so it reaches the command as EmptyInput.
    if (answer.kind != Answer::Kind::Point)
        refuse(answer, "a point");
    return answer.point;
}

double ScriptedInput::getDist(const std::string& prompt, int options, double defaultValue, DistanceInputTracker* tracker)
{
    Answer answer = take({Request::Kind::Distance, prompt, options, tracker != nullptr});
    if (tracker) {
        for (double distance : answer.trackedDistances)
            tracker->setValue(distance);
    }
    // The default is returned without the range check: with kNonNegative set, a default of -1
    // comes back as -1, while a scripted distance of -1 throws.
    if (answer.kind == Answer::Kind::Empty)
        return defaultValue;
    if (answer.kind != Answer::Kind::Distance)
        refuse(answer, "a distance");
    return admittedDistance(answer.distance, options);
}

std::string ScriptedInput::getString(const std::string& prompt, int options, StringInputTracker* tracker)
{
    Answer answer = take({Request::Kind::String, prompt, options, tracker != nullptr});
    if (tracker) {
        for (const std::string& text : answer.trackedTexts)
            tracker->setValue(text);
    }
    // Gives the same result as a Text answer holding an empty string, so the command cannot tell
    // them apart.
    if (answer.kind == Answer::Kind::Empty)
        return {};
    if (answer.kind != Answer::Kind::Text)
        refuse(answer, "a text");
    return answer.text;
}

SelectionSet ScriptedInput::select(const std::string& prompt, int options)
{
    Answer answer = take({Request::Kind::Selection, prompt, options, false});
    // Empty means nothing was chosen and returns a default-constructed set instead of throwing.
    if (answer.kind == Answer::Kind::Empty)
        return {};
    if (answer.kind != Answer::Kind::Selection)
        refuse(answer, "a selection");
    return answer.selection;
}

void ScriptedInput::putString(const std::string& text)
{
    m_output.push_back(text);
}

} // namespace kelto::drawkit
