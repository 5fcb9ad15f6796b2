#pragma once
#include <string>

namespace kelto::sw {

enum class NoticeIcon { Information, Warning, Error, Question };

// A message box an add-in shows inside the host.
struct Notice {
    std::string text;
    std::string caption;
    NoticeIcon icon = NoticeIcon::Information;
    int languageId = 0;  // the language the box is shown in (Windows language id)
};

// Shows the notice the way the host shows message boxes: it is recorded as a
// transcript line {"event": "notice", "text", "caption", "icon",
// "languageId"} and answered with its OK button at once.
void showNotice(const Notice& notice);

const char* noticeIconName(NoticeIcon icon);

} // namespace kelto::sw
