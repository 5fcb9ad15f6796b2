/*
 * Turns the view's keys and clicks into answers for kit commands that wait for input. A request
 * enters wait(), which runs a nested event loop; key and click handlers store their value in a
 * member and end that loop through answer(), and the request then reads the member back.
 * Cancelling reaches the command as an exception.
 */
#include "viewer/ViewCommandInput.h"

#include "platform/drawkit/KitError.h"

#include <QEventLoop>

using kelto::drawkit::CancelledInput;
using kelto::drawkit::OtherInput;
using kelto::drawkit::Point3;

ViewCommandInput::Result ViewCommandInput::wait(State state, int options)
{
    // Requests can nest: the outer request's state, options and loop are kept here and put back
    // below, so that it goes on waiting as before.
    const int outerState = m_state;
    const int outerOptions = m_options;
    QEventLoop* const outerLoop = m_loop;
    QEventLoop loop;
    setState(state, options);
    m_result = Waiting;
    m_loop = &loop;
    // A loop ended from outside (the program quitting) cancels the request.
    if (loop.exec() != 0 || m_result == Waiting)
        m_result = Cancelled;
    // Copied out because m_result goes back to Waiting for the outer request, which is still
    // unanswered.
    const Result result = m_result;
    m_loop = outerLoop;
    m_result = Waiting;
    setState(outerState, outerOptions);
    return result;
}

void ViewCommandInput::setState(int state, int options)
{
    // Both values are set before the listener runs, so it reads a state and options that belong
    // together.
    m_state = state;
    m_options = options;
    if (m_stateChanged)
        m_stateChanged();
}

void ViewCommandInput::answer(Result result)
{
    // With nothing waiting the answer is dropped, so Escape outside a request only clears the
    // typed text.
    if (m_state == NoRequest || !m_loop)
        return;
    m_result = result;
    // The code must be 0: wait() takes any other value as a cancelled request.
    m_loop->exit(0);
}

Point3 ViewCommandInput::getPoint(const std::string& prompt, int options, kelto::drawkit::PointInputTracker*)
{
    putString(prompt);
    switch (wait(PointRequest, options)) {
    case PointGiven:
        return m_point;
    // A typed line counts as a point if it parses as one; otherwise its text goes to the command
    // in OtherInput.
    case TextGiven:
        if (const auto typed = parsePoint(m_line.toStdString()))
            return *typed;
        throw OtherInput(m_line.toStdString());
    default:
        throw CancelledInput();
    }
}

std::string ViewCommandInput::readText(const std::string& prompt)
{
    putString(prompt);
    if (wait(TextRequest, 0) != TextGiven)
        throw CancelledInput();
    return m_line.toStdString();
}

void ViewCommandInput::putString(const std::string&) {}

void ViewCommandInput::answerPoint(const Point3& point)
{
    // A click does not answer a text request.
    if (m_state != PointRequest)
        return;
    m_point = point;
    answer(PointGiven);
}

void ViewCommandInput::cancel()
{
    m_typed.clear();
    answer(Cancelled);
}

std::optional<QString> ViewCommandInput::typeKey(int key, const QString& text)
{
    if (key == Qt::Key_Escape) {
        cancel();
        return std::nullopt;
    }
    if (key == Qt::Key_Backspace) {
        m_typed.chop(1);
        return std::nullopt;
    }
    const bool lineEnds = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!lineEnds) {
        m_typed += text;
        return std::nullopt;
    }
    // Stored before answer(), since the waiting request reads m_line, and kept afterwards for
    // undo(). Typing "1", "2", Backspace, "3" and Enter gives "13".
    m_line = m_typed;
    m_typed.clear();
    if (m_state == NoRequest)
        return m_line;
    answer(TextGiven);
    return std::nullopt;
}

std::optional<QString> ViewCommandInput::undo()
{
    m_typed.clear();
    if (m_state == NoRequest)
        return m_line;
    answer(TextGiven);
    return std::nullopt;
}
