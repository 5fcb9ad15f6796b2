// INI documents: parse, look up every section and key as the profile
// functions do, then edit. Parsing alone keeps the text as it was, and an
// edit leaves the other sections' values as they were.
#include "FuzzCheck.h"

#include "platform/win/CaseInsensitive.h"
#include "platform/win/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kelto::win::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniDocument document = IniDocument::parse(text);
    fuzzCheck(document.text() == text, "a parsed document writes back unchanged");
    const auto sections = document.sectionNames();
    for (const std::string& section : sections) {
        document.sectionLines(section);
        for (const std::string& key : document.keyNames(section))
            document.value(section, key);
    }
    if (sections.empty())
        return 0;
    const std::string& first = sections.front();
    const std::string& last = sections.back();
    const auto kept = document.keyNames(last);
    document.setValue(first, "fuzz key", "fuzz value");
    fuzzCheck(document.value(first, "fuzz key") == "fuzz value", "a set value reads back");
    IniDocument reread = IniDocument::parse(document.text());
    fuzzCheck(reread.value(first, "fuzz key") == "fuzz value", "a set value survives a save");
    if (!kelto::win::equalsIgnoringCase(first, last))
        fuzzCheck(reread.keyNames(last) == kept, "an edit leaves other sections alone");
    document.removeSection(last);
    return 0;
}
