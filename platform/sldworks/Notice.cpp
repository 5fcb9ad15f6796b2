/*
 * Writes a notice as one "notice" transcript event, with the icon turned into a lower-case word,
 * and returns without waiting for an answer.
 */
#include "platform/sldworks/Notice.h"

#include "platform/hostscript/TranscriptEvent.h"

namespace kelto::sw {

const char* noticeIconName(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::Information: return "information";
    case NoticeIcon::Warning: return "warning";
    case NoticeIcon::Error: return "error";
    case NoticeIcon::Question: return "question";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "information";
}

void showNotice(const Notice& notice)
{
    host::TranscriptEvent("notice")
        .set("text", notice.text)
        .set("caption", notice.caption)
        .set("icon", noticeIconName(notice.icon))
        .set("languageId", notice.languageId)
        .emit();
}

} // namespace kelto::sw
