#pragma once
#include "platform/drawkit/command/UserIO.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kelto::drawkit {

// User input from a script, for tests and unattended runs: each request takes
// the next answer, which may first move the request's tracker and run an
// action (another command, say) while the request waits. Requests and output
// are recorded. With no answer left a request is cancelled, and ranOut()
// says so.
class ScriptedInput : public UserIO {
public:
    struct Answer {
        enum class Kind { Point, Distance, Text, Selection, Cancel, Empty };
        Kind kind = Kind::Empty;
        Point3 point;
        double distance = 0.0;
        // A text answers a text request, and is OtherInput for any other.
        std::string text;
        SelectionSet selection;
        // Given to the request's tracker, in order, before the answer.
        std::vector<Point3> trackedPoints;
        std::vector<double> trackedDistances;
        std::vector<std::string> trackedTexts;
        std::function<void()> action;

        Answer& tracking(std::vector<Point3> points);
        Answer& tracking(std::vector<double> distances);
        Answer& tracking(std::vector<std::string> texts);
        // Runs while the request waits, before the answer.
        Answer& whileWaiting(std::function<void()> work);
    };
    static Answer point(const Point3& point);
    static Answer distance(double distance);
    static Answer text(std::string text);
    static Answer selection(SelectionSet selection);
    static Answer cancel();
    static Answer empty();

    struct Request {
        enum class Kind { Point, Distance, String, Selection };
        Kind kind;
        std::string prompt;
        int options;
        bool tracked;
    };

    void push(Answer answer);
    int pending() const { return static_cast<int>(m_answers.size()); }
    bool ranOut() const { return m_ranOut; }
    const std::vector<Request>& requests() const { return m_requests; }
    const std::vector<std::string>& output() const { return m_output; }
    void setKeyState(int keys) { m_keys = keys; }

    Point3 getPoint(const std::string& prompt, int options = 0, PointInputTracker* tracker = nullptr) override;
    double getDist(const std::string& prompt, int options = 0, double defaultValue = 0.0,
                   DistanceInputTracker* tracker = nullptr) override;
    std::string getString(const std::string& prompt, int options = 0, StringInputTracker* tracker = nullptr) override;
    SelectionSet select(const std::string& prompt = "Select objects:", int options = 0) override;
    void putString(const std::string& text) override;
    int keyState() const override { return m_keys; }

private:
    Answer take(Request request);
    [[noreturn]] void refuse(const Answer& answer, const char* wanted) const;

    std::deque<Answer> m_answers;
    std::vector<Request> m_requests;
    std::vector<std::string> m_output;
    bool m_ranOut = false;
    int m_keys = 0;
};

} // namespace kelto::drawkit
