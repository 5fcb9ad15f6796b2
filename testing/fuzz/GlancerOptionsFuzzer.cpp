// Glancer's command line: any argument vector (one argument per input line)
// is accepted or refused, never crashes; an accepted one names a drawing,
// holds no double quote, counts at least one print, and a page size has a
// name and an orientation.
#include "FuzzCheck.h"
#include "FuzzUnattendedApplication.h"

#include "viewhost/CGlancerApp.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkAccepted(const ViewerOptions& options)
{
    fuzzCheck(!options.paper.isEmpty(), "an accepted command line names a drawing");
    fuzzCheck(options.printCount >= 1, "the print count is at least one");
    fuzzCheck(!options.pageSizeGiven || (!options.pageName.isEmpty() && !options.orientation.isEmpty()),
              "a page size has a name and an orientation");
    for (const QString* text : {&options.paper, &options.markupFile, &options.node, &options.person, &options.date,
                                &options.signConfig, &options.pageName, &options.orientation})
        fuzzCheck(!text->contains(QLatin1Char('"')), "no value holds a double quote");
    for (const std::int32_t flag : {options.enableEdit, options.enableMarkup, options.mode, options.enablePrint})
        fuzzCheck(flag == 0 || flag == 1, "a flag is 0 or 1");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Refusals show a box.
    startUnattendedApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QStringList arguments = QStringList{QStringLiteral("Glancer")} + input.split(QLatin1Char('\n'));
    CGlancerApp glancer;
    if (glancer.ParseViewerOptions(arguments))
        checkAccepted(glancer.options());
    return 0;
}
