// The viewer's command line and the lines of its write-back section: any
// argument vector (one argument per input line) is accepted or refused,
// never crashes; an accepted one has chosen a mode whose required values
// are there and holds no double quote; a write-back line's value never
// keeps the escaped "=".
#include "FuzzCheck.h"
#include "FuzzUnattendedApplication.h"

#include "viewer/app/DWGCommandMgr.h"
#include "viewer/titleblock/WriteBackEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool holdsNoQuote(const QString& text)
{
    return !text.contains(QLatin1Char('"'));
}

void checkAccepted(const DWGCommandMgr& commands)
{
    switch (commands.mode()) {
    case DWGCommandMgr::Front:
        fuzzCheck(!commands.PAPER.isEmpty(), "the front mode has a drawing");
        fuzzCheck(commands.PRINTCOUNT >= 0, "the print count is never negative once set");
        fuzzCheck(!commands.pageSizeGiven || (!commands.pageName.isEmpty() && !commands.orientation.isEmpty()),
                  "a page size has a name and an orientation");
        break;
    case DWGCommandMgr::Back:
        fuzzCheck(!commands.PAPER.isEmpty() && !commands.NODE.isEmpty() && !commands.PERSON.isEmpty(),
                  "the back mode has drawing, node and person");
        break;
    case DWGCommandMgr::WriteData:
        fuzzCheck(!commands.writeDrawing.isEmpty() && !commands.writeIni.isEmpty(),
                  "the write-back mode has drawing and ini");
        break;
    default:
        fuzzCheck(false, "an accepted command line has a mode");
    }
    for (const QString* text : {&commands.PAPER, &commands.NODE, &commands.PERSON, &commands.DATE, &commands.SIGNCFG,
                                &commands.MARKUPFILE, &commands.writeDrawing, &commands.writeIni})
        fuzzCheck(holdsNoQuote(*text), "no value holds a double quote");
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
    const QStringList arguments = QStringList{QStringLiteral("Sheetglass")} + input.split(QLatin1Char('\n'));
    DWGCommandMgr commands;
    if (commands.Dispatch(arguments))
        checkAccepted(commands);
    else
        fuzzCheck(commands.mode() == DWGCommandMgr::Unknown, "a refused command line chooses no mode");
    for (const QString& line : arguments) {
        const WriteBackEntry entry = WriteBackEntry::fromLine(line);
        fuzzCheck(!entry.value.contains(QStringLiteral("\\u003d")), "an escaped = is turned back");
        fuzzCheck(!entry.tag.contains(QLatin1Char('=')), "a tag holds no =");
    }
    return 0;
}
