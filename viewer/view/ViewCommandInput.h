#pragma once
#include "platform/drawkit/command/TextInput.h"
#include "platform/drawkit/geometry/Point3.h"
#include "viewer/view/TypedLine.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QEventLoop;
namespace kelto::drawkit {
class InputTracker;
}

// The view's command input. While a kit command asks for a point or a text,
// the request waits in a nested event loop for the view's keys and clicks;
// the request's tracker is shown while it waits. Typed characters collect
// in a line (TypedLine); a finished line answers a request, or with no
// request comes back to be run as a command. A point request answered with
// text fails with the kit's other-input error carrying the line.
//
// The typed text is read before each key: one that begins with "^C"
// cancels the running request (and is dropped), one that begins with "^J"
// or "^M" reads as empty.
class ViewCommandInput : public kelto::drawkit::TextInput {
public:
    // Input state of the view: what is asked now.
    enum State : int { NoRequest = 0, PointRequest = 1, TextRequest = 2, DraggingOut = 3 };

    // What the view does for a request.
    struct Hooks {
        // A request started or ended.
        std::function<void()> stateChanged;
        // Shows a request's tracker; whether it added drawables.
        std::function<bool(kelto::drawkit::InputTracker&)> showTracker;
        std::function<void(kelto::drawkit::InputTracker&)> hideTracker;
        // A shown tracker changed what it draws.
        std::function<void()> trackerChanged;
    };

    ViewCommandInput();
    // Ends a request still waiting: it is cancelled.
    ~ViewCommandInput() override;
    ViewCommandInput(const ViewCommandInput&) = delete;
    ViewCommandInput& operator=(const ViewCommandInput&) = delete;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    kelto::drawkit::Point3 getPoint(const std::string& prompt, int options = 0,
                                    kelto::drawkit::PointInputTracker* tracker = nullptr) override;
    std::string getString(const std::string& prompt, int options = 0,
                          kelto::drawkit::StringInputTracker* tracker = nullptr) override;
    // The view shows no prompt or message.
    void putString(const std::string& text) override;

    int state() const { return m_state; }
    int requestOptions() const { return m_options; }
    // The tracker of the running point request; null when none.
    kelto::drawkit::PointInputTracker* pointTracker() const { return m_pointTracker; }
    const QString& typedText() const { return m_typed.text(); }
    // The line handed on last (see TypedLine), or the typed text as it stood
    // before the latest key.
    const QString& inputLine() const { return m_line; }

    // A key typed into the view (Qt key code and its text). A line finished
    // while nothing is asked comes back to be run as a command.
    std::optional<QString> typeKey(int key, const QString& text);
    // The point a click gave during a point request.
    void answerPoint(const kelto::drawkit::Point3& point);
    // Escape: cancels the running request and drops the typed text.
    void cancel();
    // The view's undo: the typed text is dropped; with no request the input
    // line comes back to run again, during a request it answers it.
    std::optional<QString> undo();
    // The view's own selection is being dragged out while `drag` runs (its
    // own event loop): the state is DraggingOut, and the state before comes
    // back afterwards, also when the drag throws.
    void whileDraggingOut(const std::function<void()>& drag);

protected:
    std::string readText(const std::string& prompt) override;

private:
    enum Result { Waiting, PointGiven, TextGiven, Cancelled };
    class Request;

    // The first answer of a request counts.
    void answer(Result result);
    void setState(int state, int options);
    // The typed text as a line reads it; false when it cancelled instead.
    bool readTyped();
    void followTyped();

    int m_state = NoRequest;
    int m_options = 0;
    Result m_result = Waiting;
    TypedLine m_typed;
    QString m_line;
    kelto::drawkit::Point3 m_point;
    QEventLoop* m_loop = nullptr;
    kelto::drawkit::PointInputTracker* m_pointTracker = nullptr;
    kelto::drawkit::StringInputTracker* m_stringTracker = nullptr;
    bool m_trackerDraws = false;
    Hooks m_hooks;
    // Cleared when the input goes while a request still waits on it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
