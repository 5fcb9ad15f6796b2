/*
 * Answers a module's message boxes without waiting for a user. queueAnswer turns a script's word
 * into a NoticeAnswer and appends it to a queue; show takes the front entry, or falls back to the
 * box's first button, and records the box with its answer. Both use noticeAnswerName, so the word
 * the transcript prints is also the word a script can queue.
 */
#include "platform/acad/NoticeBoxes.h"

#include "platform/hostscript/TranscriptEvent.h"
#include "platform/win/CaseInsensitive.h"

#include <array>

namespace kelto::acad {
namespace {

// Searched by queueAnswer: an answer missing here cannot be queued, so a new NoticeAnswer needs an
// entry and a larger size.
constexpr std::array<NoticeAnswer, 5> kAnswers = {NoticeAnswer::Ok, NoticeAnswer::Cancel, NoticeAnswer::Yes,
                                                  NoticeAnswer::No, NoticeAnswer::Retry};

const char* buttonsName(NoticeButtons buttons)
{
    switch (buttons) {
    case NoticeButtons::Ok: return "ok";
    case NoticeButtons::OkCancel: return "ok-cancel";
    case NoticeButtons::YesNo: return "yes-no";
    case NoticeButtons::YesNoCancel: return "yes-no-cancel";
    case NoticeButtons::RetryCancel: return "retry-cancel";
    }
    return "ok";
}

const char* iconName(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::None: return "none";
    case NoticeIcon::Information: return "information";
    case NoticeIcon::Warning: return "warning";
    case NoticeIcon::Error: return "error";
    case NoticeIcon::Question: return "question";
    }
    return "none";
}

NoticeAnswer firstButton(NoticeButtons buttons)
{
    switch (buttons) {
    case NoticeButtons::YesNo:
    case NoticeButtons::YesNoCancel: return NoticeAnswer::Yes;
    case NoticeButtons::RetryCancel: return NoticeAnswer::Retry;
    case NoticeButtons::Ok:
    case NoticeButtons::OkCancel: return NoticeAnswer::Ok;
    }
    return NoticeAnswer::Ok;
}

} // namespace

const char* noticeAnswerName(NoticeAnswer answer)
{
    switch (answer) {
    case NoticeAnswer::Ok: return "ok";
    case NoticeAnswer::Cancel: return "cancel";
    case NoticeAnswer::Yes: return "yes";
    case NoticeAnswer::No: return "no";
    case NoticeAnswer::Retry: return "retry";
    }
    return "ok";
}

NoticeAnswer NoticeBoxes::show(const Notice& notice)
{
    NoticeAnswer answer = firstButton(notice.buttons);
    // Each queued answer serves one box, oldest first: after "no" and "yes" are queued, two boxes
    // get No and Yes, and a third gets its first button.
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    host::TranscriptEvent("notice")
        .set("text", notice.text)
        .set("caption", notice.caption)
        .set("buttons", buttonsName(notice.buttons))
        .set("icon", iconName(notice.icon))
        .set("answer", noticeAnswerName(answer))
        .emit();
    return answer;
}

bool NoticeBoxes::queueAnswer(const std::string& name)
{
    // Case is ignored, so "YES" queues Yes; an unmatched name leaves the queue as it was.
    for (NoticeAnswer answer : kAnswers) {
        if (win::equalsIgnoringCase(name, noticeAnswerName(answer))) {
            m_answers.push_back(answer);
            return true;
        }
    }
    return false;
}

} // namespace kelto::acad
