#pragma once
#include "platform/drawkit/Point3.h"
#include "platform/drawkit/TextInput.h"

#include <QString>

#include <functional>
#include <optional>

class QEventLoop;

// The view's command input: while a kit command asks, the request waits
// in a nested event loop for the view's keys and clicks. A typed line ends
// with Enter (it answers the request), Escape cancels, and during a point
// request a click answers with the point under it. With no request, a
// finished line is handed back to run as a command.
class ViewCommandInput : public kelto::drawkit::TextInput {
public:
    // Input state of the view: what is asked now.
    enum State : int { NoRequest = 0, PointRequest = 1, TextRequest = 2 };

    ViewCommandInput() = default;

    kelto::drawkit::Point3 getPoint(const std::string& prompt, int options = 0,
                                    kelto::drawkit::PointInputTracker* tracker = nullptr) override;
    // The view shows no prompt or message.
    void putString(const std::string& text) override;

    // Told whenever the input state changes (a request starts or ends).
    void setStateListener(std::function<void()> listener) { m_stateChanged = std::move(listener); }
    int state() const { return m_state; }
    int requestOptions() const { return m_options; }
    // A key typed into the view. A line finished while nothing is asked
    // comes back to be run as a command.
    std::optional<QString> typeKey(int key, const QString& text);
    // The point a click gave during a point request.
    void answerPoint(const kelto::drawkit::Point3& point);
    // Escape: cancels the running request.
    void cancel();
    // The view's undo: the typed text is dropped; with no request the last
    // finished line comes back to run again, during a request that line
    // answers it.
    std::optional<QString> undo();

protected:
    std::string readText(const std::string& prompt) override;

private:
    enum Result { Waiting, PointGiven, TextGiven, Cancelled };
    // Waits for the answer to a request of `state`; the result.
    Result wait(State state, int options);
    void answer(Result result);
    void setState(int state, int options);

    int m_state = NoRequest;
    int m_options = 0;
    Result m_result = Waiting;
    QString m_typed;
    QString m_line;
    kelto::drawkit::Point3 m_point;
    QEventLoop* m_loop = nullptr;
    std::function<void()> m_stateChanged;
};
