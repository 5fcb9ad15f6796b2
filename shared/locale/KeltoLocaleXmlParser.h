#pragma once
#include "shared/locale/XmlParser.h"

#include <string>

class KeltoLocale;

// Reads a locale file into a KeltoLocale:
//
//   <local>
//     <language>english</language>
//     <english win_langid="09" win_sublangid="01">
//       <autocad><resdll>$(%Install%)plugin/acad/common/lang/Draftlink.en.json</resdll></autocad>
//     </english>
//   </local>
//
// Names compare without regard to case. The first "language" child names the
// language element; a file without one keeps the language of the last file
// read. The language element's attributes, then the child nodes of its first
// element named like the CAD name, are entries ("resdll", "configpath",
// "win_langid", "win_sublangid"); any other entry, a comment among them,
// makes the file invalid. Paths may hold "$(%Install%)", "$(%Windows%)" and
// "$(%System32%)".
class KeltoLocaleXmlParser : public XmlParser {
public:
    // False when the locale file does not load or is invalid; entries applied
    // before an invalid one stay applied. Never throws.
    bool Parse(KeltoLocale& locale);

private:
    bool parseDocument(KeltoLocale& locale);
    bool ApplyEntry(KeltoLocale& locale, const std::string& name, const std::string& value);
};
