/*
 * Looks up the text and the caption by string id and passes them, with the notice language, to the
 * platform's message box.
 */
#include "solidworks/SolidbridgeNotice.h"

#include "platform/sldworks/Notice.h"
#include "shared/locale/LocaleLanguage.h"
#include "shared/locale/ModuleResources.h"

namespace {

constexpr unsigned kCaptionId = 259;

std::string resourceString(unsigned id)
{
    const std::string* text = kelto::locale::moduleResourceChain().string(id);
    return text ? *text : std::string();
}

} // namespace

void showAddinNotice(unsigned textId, const std::string& detail)
{
    // Text and detail are joined with nothing between them; a string id that is not found gives an
    // empty part, and the notice is still shown.
    kelto::sw::showNotice(kelto::sw::Notice{resourceString(textId) + detail, resourceString(kCaptionId),
                                            kelto::sw::NoticeIcon::Information,
                                            static_cast<int>(kelto::locale::noticeLanguage())});
}
