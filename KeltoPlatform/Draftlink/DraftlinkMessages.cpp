/*
 * Finds a message's text by id and fills its places in one pass from left to right, so a "%s"
 * inside a value is not filled again.
 */
#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"

#include "platform/acad/Application.h"
#include "shared/locale/KeltoLocaleEx.h"

void DraftlinkMessages::print(DraftlinkMessage id, const std::vector<std::string>& values)
{
    kelto::acad::Application::instance().print(format(KeltoLocaleEx::Instance().GetString(id), values));
}

std::string DraftlinkMessages::format(const std::string& text, const std::vector<std::string>& values)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A "%" at the very end has no place character and is copied as it stands. "%s: 50%%" with
        // "A" gives "A: 50%".
        const char place = at + 1 < text.size() && text[at] == '%' ? text[at + 1] : '\0';
        if (place == 's' || place == 'd') {
            if (next < values.size())
                out += values[next];
            ++next;
            ++at;
        } else if (place == '%') {
            out += '%';
            ++at;
        } else {
            out += text[at];
        }
    }
    return out;
}
