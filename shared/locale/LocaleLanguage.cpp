/*
 * Keeps one shared language record and packs its two ids into a Windows language identifier:
 * sublanguage 2 over language 4 gives 0x0804.
 */
#include "shared/locale/LocaleLanguage.h"

namespace kelto::locale {

LocaleLanguage& localeLanguage()
{
    static LocaleLanguage language;
    return language;
}

unsigned noticeLanguage()
{
    const LocaleLanguage& language = localeLanguage();
    return (static_cast<unsigned>(language.subLanguageId) << 10 | static_cast<unsigned>(language.languageId))
           & 0xFFFFu;
}

} // namespace kelto::locale
