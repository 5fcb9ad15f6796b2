// The viewer's lenient XML reader: any bytes load (well-formed or not) and
// leave an index whose links stay inside it, whose children point back to
// their parent and whose elements lie inside the document; every element's
// text can be taken.
#include "FuzzCheck.h"

#include "viewer/xml/XmlDoc.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Set once at start-up and rewritten for every input, because Load takes a path and not bytes.
std::string inputFile;

void checkIndex(const XmlDoc& doc)
{
    const std::uint32_t count = doc.elementCount();
    const auto size = static_cast<std::uint32_t>(doc.document().size());
    for (std::uint32_t element = 0; element < count; ++element) {
        const XmlDoc::Record& record = doc.record(element);
        fuzzCheck(record.firstChild < count && record.next < count && record.parent < count,
                  "links stay inside the index");
        // Index 0 ends a sibling chain, so element 0 can never be listed as a child.
        for (std::uint32_t child = record.firstChild; child; child = doc.record(child).next)
            fuzzCheck(doc.record(child).parent == element, "a child points back to its parent");
        if (element == 0)
            continue;
        // The order matters: once start < size holds, the subtraction cannot wrap, whereas start +
        // length could overflow 32 bits. With size 10 and start 4, a length of up to 6 passes.
        fuzzCheck(record.start < size && record.length <= size - record.start, "an element lies inside the text");
        fuzzCheck(record.startTagLength() + record.endTagLength() <= record.length, "tags fit in the element");
        doc.ElementText(element);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // A writable array, since mkstemp replaces the X's in place; the unique name keeps parallel
    // fuzzing processes off each other's file.
    char name[] = "/tmp/kelto-fuzz-xmldoc-XXXXXX";
    const int descriptor = ::mkstemp(name);
    if (descriptor < 0)
        std::abort();
    ::close(descriptor);
    inputFile = name;
    // atexit takes a plain function pointer, so the lambda captures nothing and the path has to
    // live at namespace scope.
    std::atexit([] { std::remove(inputFile.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // Load opens it; truncation drops the tail of a longer earlier input.
    std::ofstream(inputFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    XmlDoc doc;
    const bool wellFormed = doc.Load(QString::fromStdString(inputFile));
    fuzzCheck(wellFormed == doc.isWellFormed(), "a load reports what the index holds");
    checkIndex(doc);
    doc.setFlags(XmlDoc::IgnoreCase);
    doc.ParseDoc();
    checkIndex(doc);
    return 0;
}
