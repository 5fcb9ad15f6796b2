// XML documents: every input loads or gives an error naming where reading
// stopped; a loaded tree walks without failing but where the reader says it
// may (an element has no value). The same bytes as a locale file: the locale
// reader answers true or false and never throws.
#include "FuzzCheck.h"

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"
#include "shared/locale/KeltoLocale.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using kelto::xml::XmlDocument;
using kelto::xml::XmlError;
using kelto::xml::XmlNode;

namespace {

std::string localeFile;

void walk(const XmlNode& root)
{
    std::vector<XmlNode> pending{root};
    while (!pending.empty()) {
        const XmlNode node = pending.back();
        pending.pop_back();
        const std::string name = node.name();
        fuzzCheck(!name.empty(), "every node has a name");
        node.text();
        try {
            node.value();
            fuzzCheck(name.front() == '#', "only text and comments have a value here");
        } catch (const XmlError&) {
            fuzzCheck(name.front() != '#', "only an element has no value");
        }
        for (const XmlNode& attribute : node.attributes()) {
            fuzzCheck(attribute.children().empty(), "an attribute has no children");
            attribute.value();
        }
        for (const XmlNode& child : node.children())
            pending.push_back(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char name[] = "/tmp/kelto-fuzz-locale-XXXXXX";
    const int descriptor = ::mkstemp(name);
    if (descriptor < 0)
        std::abort();
    ::close(descriptor);
    localeFile = name;
    std::atexit([] { std::remove(localeFile.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    XmlDocument document;
    try {
        document.loadBytes(bytes, "input");
    } catch (const XmlError& error) {
        fuzzCheck(std::string(error.what()).rfind("input: ", 0) == 0, "a refusal names the input");
        fuzzCheck(!document.documentElement(), "a refused document is empty");
    }
    if (document.documentElement())
        walk(*document.documentElement());

    std::ofstream(localeFile, std::ios::binary | std::ios::trunc) << bytes;
    KeltoLocale locale;
    locale.LoadFromFile(localeFile);
    return 0;
}
