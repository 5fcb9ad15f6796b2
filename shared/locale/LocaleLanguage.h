#pragma once
#include <string>

namespace kelto::locale {

// What the last locale file read in this module said about the language: the
// name of the language element, which later files without a "language" entry
// keep using, and the Windows language and sublanguage ids of its entries.
struct LocaleLanguage {
    std::string currentLanguageName;
    int languageId = 0;
    int subLanguageId = 0;
};

LocaleLanguage& localeLanguage();

// The language the add-in shows its notices in: the sublanguage shifted left
// by 10 bits over the language, low 16 bits; 0 lets the system choose.
unsigned noticeLanguage();

} // namespace kelto::locale
