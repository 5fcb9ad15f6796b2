/*
 * Lets a kit command wait for keys or clicks by running a nested event loop per request.
 * getPoint() and getString() open a Request and block in wait(); meanwhile the view calls
 * typeKey(), answerPoint(), cancel() or undo(), which end the loop through answer(). The value
 * travels in m_point or m_line and the kind of answer in m_result, members shared with the waiting
 * call. Requests may nest, so each one saves the state it found and restores it on leaving.
 */
#include "viewer/view/ViewCommandInput.h"

#include "platform/drawkit/command/InputTracker.h"
#include "platform/drawkit/db/KitError.h"

#include <QEventLoop>

using kelto::drawkit::CancelledInput;
using kelto::drawkit::EmptyInput;
using kelto::drawkit::InputTracker;
using kelto::drawkit::OtherInput;
using kelto::drawkit::Point3;

namespace {

// "^J" and "^M" typed before a line read as an empty line.
bool readsEmpty(const QString& typed)
{
    return typed.size() >= 2 && (typed.startsWith(QLatin1String("^J")) || typed.startsWith(QLatin1String("^M")));
}

bool cancels(const QString& typed)
{
    return typed.size() >= 2 && typed.startsWith(QLatin1String("^C"));
}

} // namespace

// One request waiting in its own event loop: the state, the options and the
// tracker while it waits; on leaving, the state before it comes back, its
// tracker goes and no tracker is put back.
class ViewCommandInput::Request {
public:
    // The initializers copy the outer state, options and loop before the body overwrites them.
    Request(ViewCommandInput& input, State state, int options, InputTracker* tracker)
        : m_input(input), m_alive(input.m_alive), m_outerState(input.m_state), m_outerOptions(input.m_options),
          m_outerLoop(input.m_loop), m_tracker(tracker)
    {
        m_input.m_result = Waiting;
        m_input.m_loop = &m_loop;
        m_input.m_trackerDraws = tracker && m_input.m_hooks.showTracker && m_input.m_hooks.showTracker(*tracker);
        m_input.setState(state, options);
    }

    ~Request()
    {
        // The input was destroyed during the wait, so m_input dangles and nothing may be restored.
        // The flag itself is shared and outlives the input.
        if (!*m_alive)
            return;
        if (m_tracker && m_input.m_hooks.hideTracker)
            m_input.m_hooks.hideTracker(*m_tracker);
        m_input.m_pointTracker = nullptr;
        m_input.m_stringTracker = nullptr;
        m_input.m_trackerDraws = false;
        m_input.m_loop = m_outerLoop;
        // Back to Waiting, so that an outer request can still take its own answer.
        m_input.m_result = Waiting;
        m_input.setState(m_outerState, m_outerOptions);
    }

    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // A loop ended from outside (the program quitting, the input going
    // away) cancels the request.
    Result wait()
    {
        // The input may be gone once exec() returns, so m_alive is tested before m_result is read.
        const int code = m_loop.exec();
        if (!*m_alive || code != 0 || m_input.m_result == Waiting)
            return Cancelled;
        return m_input.m_result;
    }

private:
    ViewCommandInput& m_input;
    std::shared_ptr<bool> m_alive;
    int m_outerState;
    int m_outerOptions;
    QEventLoop* m_outerLoop;
    InputTracker* m_tracker;
    QEventLoop m_loop;
};

ViewCommandInput::ViewCommandInput() = default;

ViewCommandInput::~ViewCommandInput()
{
    *m_alive = false;
    // The non-zero code marks an end that is not an answer, which wait() reports as a cancel.
    if (m_loop)
        m_loop->exit(1);
}

void ViewCommandInput::setState(int state, int options)
{
    m_state = state;
    m_options = options;
    if (m_hooks.stateChanged)
        m_hooks.stateChanged();
}

void ViewCommandInput::whileDraggingOut(const std::function<void()>& drag)
{
    // Restores in a destructor so that a throwing drag is covered too; m_alive covers an input
    // destroyed while the drag's own loop runs.
    class Restore {
    public:
        explicit Restore(ViewCommandInput& input)
            : m_input(input), m_alive(input.m_alive), m_outerState(input.m_state)
        {
        }
        ~Restore()
        {
            if (*m_alive)
                m_input.setState(m_outerState, m_input.m_options);
        }
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;

    private:
        ViewCommandInput& m_input;
        std::shared_ptr<bool> m_alive;
        int m_outerState;
    };
    const Restore restore(*this);
    setState(DraggingOut, m_options);
    drag();
}

void ViewCommandInput::answer(Result result)
{
    // Keys or clicks may still arrive between exit() and the return of the loop; the m_result test
    // drops them. While dragging out, the state test drops answers as well.
    if ((m_state != PointRequest && m_state != TextRequest) || !m_loop || m_result != Waiting)
        return;
    m_result = result;
    m_loop->exit(0);
}

Point3 ViewCommandInput::getPoint(const std::string& prompt, int options, kelto::drawkit::PointInputTracker* tracker)
{
    putString(prompt);
    // Lives until the return value or exception has been built, then puts the outer state back on
    // either path.
    Request request(*this, PointRequest, options, tracker);
    m_pointTracker = tracker;
    switch (request.wait()) {
    case PointGiven:
        return m_point;
    case TextGiven:
        // Enter alone is no other input: the request is answered empty.
        if (m_line.isEmpty())
            throw EmptyInput();
        throw OtherInput(m_line.toStdString());
    default:
        throw CancelledInput();
    }
}

std::string ViewCommandInput::getString(const std::string& prompt, int, kelto::drawkit::StringInputTracker* tracker)
{
    putString(prompt);
    Request request(*this, TextRequest, 0, tracker);
    m_stringTracker = tracker;
    // A click cannot end a text request, because answerPoint() requires PointRequest, so anything
    // but text is a cancel.
    if (request.wait() != TextGiven)
        throw CancelledInput();
    return m_line.toStdString();
}

std::string ViewCommandInput::readText(const std::string& prompt)
{
    return getString(prompt);
}

void ViewCommandInput::putString(const std::string&) {}

void ViewCommandInput::answerPoint(const Point3& point)
{
    if (m_state != PointRequest || m_result != Waiting)
        return;
    m_point = point;
    answer(PointGiven);
}

void ViewCommandInput::cancel()
{
    m_typed.clear();
    answer(Cancelled);
}

std::optional<QString> ViewCommandInput::undo()
{
    m_typed.clear();
    if (m_state == NoRequest)
        return m_line;
    // The answer is m_line as it last stood, not the typed text just cleared.
    answer(TextGiven);
    return std::nullopt;
}

bool ViewCommandInput::readTyped()
{
    const QString& typed = m_typed.text();
    if (cancels(typed)) {
        cancel();
        return false;
    }
    m_line = readsEmpty(typed) ? QString() : typed;
    return true;
}

void ViewCommandInput::followTyped()
{
    if (m_state != TextRequest || !m_stringTracker)
        return;
    // The tracker gets the text in any case; the view hears of it only when showTracker reported
    // drawables.
    m_stringTracker->setValue(m_typed.text().toStdString());
    if (m_trackerDraws && m_hooks.trackerChanged)
        m_hooks.trackerChanged();
}

std::optional<QString> ViewCommandInput::typeKey(int key, const QString& text)
{
    // A typed "^C" takes effect at the next key, and that key is used up by the cancel.
    if (!readTyped())
        return std::nullopt;
    if (key == Qt::Key_Escape) {
        cancel();
        return std::nullopt;
    }
    if (key == Qt::Key_Backspace) {
        m_typed.backspace();
        followTyped();
        return std::nullopt;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter is fed as a carriage return whatever its text, so it ends the line even inside quotes
    // or brackets. Characters after the one that finished the line are dropped.
    for (const QChar character : enter ? QStringLiteral("\r") : text) {
        const auto finished = m_typed.type(character);
        if (!finished)
            continue;
        m_line = readsEmpty(*finished) ? QString() : *finished;
        if (m_state == NoRequest)
            return m_line;
        // For a text request the line is the result; for a point request getPoint() throws it as
        // other input, or as empty input when it is empty.
        answer(TextGiven);
        return std::nullopt;
    }
    followTyped();
    return std::nullopt;
}
