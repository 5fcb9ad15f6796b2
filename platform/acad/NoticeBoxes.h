#pragma once
#include <deque>
#include <string>

namespace kelto::acad {

enum class NoticeButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class NoticeIcon { None, Information, Warning, Error, Question };
enum class NoticeAnswer { Ok, Cancel, Yes, No, Retry };

// A message box a module shows.
struct Notice {
    std::string text;
    std::string caption;
    NoticeButtons buttons = NoticeButtons::Ok;
    NoticeIcon icon = NoticeIcon::None;
};

const char* noticeAnswerName(NoticeAnswer answer);

// Message boxes: each is recorded ({"event": "notice", "text", "caption",
// "buttons", "icon", "answer"}) and answered at once, with the answer the
// script gave for it, or with the box's first button (OK, or Yes).
class NoticeBoxes {
public:
    NoticeAnswer show(const Notice& notice);

    // For the host: the answer to the next box. False for a name that is no
    // answer ("ok", "cancel", "yes", "no", "retry").
    bool queueAnswer(const std::string& name);

private:
    std::deque<NoticeAnswer> m_answers;
};

} // namespace kelto::acad
