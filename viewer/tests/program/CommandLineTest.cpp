// The command line of every mode, the result files' words and the
// write-back lines, in the program's own code.
#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "viewer/app/CLookwellApp.h"
#include "viewer/titleblock/WriteBackEntry.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// A row holds the command line and the state the manager should be left in. That state is compared
// after a refusal too, since values read before it may stay.
struct CommandLineRow {
    const char* name;
    QStringList arguments;  // after the program path
    bool accepted;
    QString box;            // the refusal's text; empty when accepted
    // 1 is the front mode, 2 the back mode and 3 the writing of data. A refused line gives -1,
    // even when its flag was a known one.
    int mode;
    // In front mode a value that is itself an option is not taken: "-PAPER -NODE 设计" leaves the
    // paper empty and still reads the node. Of a repeated option the last wins, so a.dwg followed
    // by b.dwg gives b.dwg.
    QString paper, node, person, date, signConfig, markupFile;
    // A flag is 1 when its option stands last with no value or has a value such as "no", and 0
    // when the value is "0" or the option is absent. The print count reads a leading number, so "
    // 3 copies" gives 3, while "0" and "many" give 1. Without the option it stays 0.
    int enableEdit, enablePrint, printCount;
    bool pageSizeGiven;
    // The size is split at its last dash and trimmed: "ISO-A3 - H " gives "ISO-A3" and "H". With
    // no dash nothing is set and pageSizeGiven stays false. An orientation such as "X" is kept as
    // it is.
    QString pageName, orientation;
    QString writeDrawing, writeIni;
    // Set when the count is cut: 2147483647 becomes kMaxPrintCount. It stands last with a default,
    // so the builders below can leave it out.
    bool printCountCapped = false;
};

// Gives an accepted row with all later fields empty or zero. The values are matched by position,
// so a field added to the struct before the last one must be added here and in refused() too.
CommandLineRow accepted(const char* name, QStringList arguments, int mode)
{
    return CommandLineRow{name, std::move(arguments), true, {}, mode, {}, {}, {}, {}, {}, {}, 0, 0, 0, false, {}, {}, {}, {}};
}

CommandLineRow refused(const char* name, QStringList arguments, const char* box)
{
    return CommandLineRow{name, std::move(arguments), false, box, -1, {}, {}, {}, {}, {}, {}, 0, 0, 0, false, {}, {}, {}, {}};
}

// Works on its own copy of the row and returns it, so a table entry states just the fields that
// differ. It is a template because every lambda has a type of its own.
template <typename Change>
CommandLineRow with(CommandLineRow row, Change change)
{
    change(row);
    return row;
}

const char* const invalid = "Invalid parameters";

class CommandLine : public ::testing::TestWithParam<CommandLineRow> {};

TEST_P(CommandLine, IsParsedAsTheCallerMeantIt)
{
    const CommandLineRow& row = GetParam();
    ScriptedAnswerer answers;
    // An answer is queued only for a refusal, the one case where a box is expected.
    if (!row.accepted)
        answers.push([](QDialog& box) { box.reject(); return 0; });
    // A new manager for every row keeps values of an earlier command line out of the comparison.
    DWGCommandMgr commands;
    // The program's path comes first, as in a real argument list, and it counts as a token in the
    // row names.
    EXPECT_EQ(commands.Dispatch(QStringList{"/opt/kelto/Sheetglass"} + row.arguments), row.accepted);
    EXPECT_EQ(commands.mode(), row.mode);
    if (row.accepted) {
        EXPECT_TRUE(answers.records().isEmpty());
    } else {
        ASSERT_EQ(answers.records().size(), 1);
        EXPECT_TRUE(answers.records().at(0).texts.contains(row.box)) << answers.records().at(0).texts.join("|").toStdString();
    }
    // QString treats null and empty as equal, so a field that was never set matches an empty one
    // in the row.
    EXPECT_EQ(commands.PAPER, row.paper);
    EXPECT_EQ(commands.NODE, row.node);
    EXPECT_EQ(commands.PERSON, row.person);
    EXPECT_EQ(commands.DATE, row.date);
    EXPECT_EQ(commands.SIGNCFG, row.signConfig);
    EXPECT_EQ(commands.MARKUPFILE, row.markupFile);
    EXPECT_EQ(commands.ENABLEEDIT, row.enableEdit);
    EXPECT_EQ(commands.ENABLEPRINT, row.enablePrint);
    EXPECT_EQ(commands.PRINTCOUNT, row.printCount);
    EXPECT_EQ(commands.printCountCapped, row.printCountCapped);
    EXPECT_EQ(commands.pageSizeGiven, row.pageSizeGiven);
    EXPECT_EQ(commands.pageName, row.pageName);
    EXPECT_EQ(commands.orientation, row.orientation);
    EXPECT_EQ(commands.writeDrawing, row.writeDrawing);
    EXPECT_EQ(commands.writeIni, row.writeIni);
}

// In back mode the token count decides the meaning. With the program path, five arguments make six
// tokens and the last is the sign config; from seven on, the sixth is the date and the seventh the
// sign config, and further ones are ignored. An empty node is refused after paper and person were
// stored, while too few tokens store nothing. Quotes around a whole path are removed, but one
// inside it or only at its start is refused.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLine, ::testing::Values(
    refused("OnlyTheFrontFlag", {"flag_front"}, invalid),
    refused("NoFlag", {}, invalid),
    refused("UnknownFlag", {"flag_side", "a.dwg"}, "Invalid business flag!"),
    with(accepted("BackFlagInCapitals", {"FLAG_BACK", "a.dwg", "N", "P"}, 2),
         [](auto& r) { r.paper = "a.dwg"; r.node = "N"; r.person = "P"; }),
    with(accepted("BackWithSixTokensTakesTheSignConfig", {"flag_back", "a.dwg", "设计", "张三", "ui.xml"}, 2),
         [](auto& r) { r.paper = "a.dwg"; r.node = "设计"; r.person = "张三"; r.signConfig = "ui.xml"; }),
    with(accepted("BackWithSevenTokensTakesDateAndSignConfig",
                  {"flag_back", "a.dwg", "设计", "张三", "20240315", "ui.xml", "ignored"}, 2),
         [](auto& r) { r.paper = "a.dwg"; r.node = "设计"; r.person = "张三"; r.date = "20240315"; r.signConfig = "ui.xml"; }),
    with(refused("BackWithAnEmptyNode", {"flag_back", "a.dwg", "", "张三"}, invalid),
         [](auto& r) { r.paper = "a.dwg"; r.person = "张三"; }),
    refused("BackWithFourTokens", {"flag_back", "a.dwg", "N"}, invalid),
    with(accepted("WriteData", {"flag_writedata", "/d/a.dwg", "/d/a.dwg.ini"}, 3),
         [](auto& r) { r.writeDrawing = "/d/a.dwg"; r.writeIni = "/d/a.dwg.ini"; }),
    refused("WriteDataWithoutIni", {"flag_writedata", "/d/a.dwg"}, invalid),
    with(refused("WriteDataWithAnEmptyIni", {"flag_writedata", "/d/a.dwg", ""}, invalid),
         [](auto& r) { r.writeDrawing = "/d/a.dwg"; }),
    with(accepted("WrappedPathLosesItsQuotes", {"flag_writedata", "\"/d/my drawing.dwg\"", "\"/d/i.ini\""}, 3),
         [](auto& r) { r.writeDrawing = "/d/my drawing.dwg"; r.writeIni = "/d/i.ini"; }),
    refused("QuoteInsideAPath", {"flag_writedata", "/d/my\"drawing.dwg", "/d/i.ini"}, invalid),
    refused("QuoteOpeningAPathOnly", {"flag_back", "\"/d/a.dwg", "N", "P"}, invalid),
    with(accepted("FrontOptionsInLowerCase", {"flag_front", "-paper", "a.dwg", "-node", "设计", "-person", "张三",
                                               "-markupfile", "a.mkp", "-date", "20240307", "-signcfg", "ui.xml"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.node = "设计"; r.person = "张三"; r.markupFile = "a.mkp";
                       // Option names are matched without regard to case, and the date may come
                       // after the markup file.
                       r.date = "20240307"; r.signConfig = "ui.xml"; }),
    with(accepted("TrailingEnablePrintTakesTheWrappedPath", {"flag_front", "-PAPER", "\"/d/my drawing.dwg\"", "-ENABLEPRINT"}, 1),
         [](auto& r) { r.paper = "/d/my drawing.dwg"; r.enablePrint = 1; }),
    with(accepted("FlagsZeroEmptyAndOther", {"flag_front", "-PAPER", "a.dwg", "-ENABLEEDIT", "0", "-ENABLEPRINT", "no"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.enablePrint = 1; }),
    with(accepted("PrintCountZeroGivesOne", {"flag_front", "-PAPER", "a.dwg", "-PRINTCOUNT", "0"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.printCount = 1; }),
    with(accepted("PrintCountOfNoNumberGivesOne", {"flag_front", "-PAPER", "a.dwg", "-PRINTCOUNT", "many"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.printCount = 1; }),
    with(accepted("PrintCountReadsItsLeadingNumber", {"flag_front", "-PAPER", "a.dwg", "-PRINTCOUNT", " 3 copies"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.printCount = 3; }),
    with(accepted("PrintCountAboveTheCapIsCut", {"flag_front", "-PAPER", "a.dwg", "-PRINTCOUNT", "2147483647"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.printCount = DWGCommandMgr::kMaxPrintCount; r.printCountCapped = true; }),
    with(accepted("PageSizeA4V", {"flag_front", "-PAPER", "a.dwg", "-PAGESIZE", "A4-V"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.pageSizeGiven = true; r.pageName = "A4"; r.orientation = "V"; }),
    with(accepted("PageSizeSplitsAtTheLastDash", {"flag_front", "-PAPER", "a.dwg", "-PAGESIZE", "ISO-A3 - H "}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.pageSizeGiven = true; r.pageName = "ISO-A3"; r.orientation = "H"; }),
    with(accepted("PageSizeWithoutDashSetsNothing", {"flag_front", "-PAPER", "a.dwg", "-PAGESIZE", "A4"}, 1),
         [](auto& r) { r.paper = "a.dwg"; }),
    with(accepted("PageSizeWithAnyOrientationIsKeptForItsCheck", {"flag_front", "-PAPER", "a.dwg", "-PAGESIZE", "A4-X"}, 1),
         [](auto& r) { r.paper = "a.dwg"; r.pageSizeGiven = true; r.pageName = "A4"; r.orientation = "X"; }),
    with(refused("PaperFollowedByAnOptionGetsNothing", {"flag_front", "-PAPER", "-NODE", "设计"}, invalid),
         [](auto& r) { r.node = "设计"; }),
    with(accepted("LaterOptionWinsAndUnknownTokensAreSkipped",
                  {"flag_front", "stray", "-PAPER", "a.dwg", "-COLOR", "red", "-PAPER", "b.dwg"}, 1),
         [](auto& r) { r.paper = "b.dwg"; })), CaseName());

struct ResultWordRow {
    const char* name;
    bool back;
    int status;
    const char* word;  // null: no file
};

class ResultWords : public ::testing::TestWithParam<ResultWordRow> {};

// The ending is added to the whole name, so "a b.dwg" gives "a b.dwg.txt". The space shows that
// the path is used unsplit.
TEST_P(ResultWords, AreWrittenBesideThePaper)
{
    const ResultWordRow& row = GetParam();
    kelto::testing::TempDir folder;
    const QString paper = QString::fromStdString(folder.file("a b.dwg"));
    if (row.back)
        CLookwellApp::writeBackResultFile(row.status, paper);
    else
        CLookwellApp::writeResultFile(row.status, paper);
    const std::string result = folder.file("a b.dwg.txt");
    if (!row.word) {
        EXPECT_FALSE(std::filesystem::exists(result));
        return;
    }
    EXPECT_EQ(kelto::testing::readFile(result), row.word);
}

// The two modes number their states differently: a missing node is 1 in front mode and 105 in back
// mode, where 1 is just "false". -1 writes no file in either, and other numbers without a word of
// their own give "false".
INSTANTIATE_TEST_SUITE_P(Rows, ResultWords, ::testing::Values(
    ResultWordRow{"FrontUnset", false, -1, nullptr},
    ResultWordRow{"FrontSigned", false, 0, "true"},
    ResultWordRow{"FrontNodeNotFound", false, 1, "NotFoundNode"},
    ResultWordRow{"FrontNothingWritten", false, 2, "false"},
    ResultWordRow{"FrontOtherStatus", false, 3, "false"},
    ResultWordRow{"FrontInvalidPrintParameters", false, 4, "INVAL_PARAM_4_PRNT"},
    ResultWordRow{"BackUnset", true, -1, nullptr},
    ResultWordRow{"BackSigned", true, 0, "true"},
    ResultWordRow{"BackNotOpened", true, 101, "false"},
    ResultWordRow{"BackNodeNotFound", true, 105, "NotFoundNode"},
    ResultWordRow{"BackSaveFailed", true, 106, "false"},
    ResultWordRow{"BackInvalidDate", true, 107, "false"},
    ResultWordRow{"BackOneIsNoNode", true, 1, "false"}), CaseName());

struct EntryRow {
    const char* name;
    const char* line;
    const char* tag;
    const char* value;
};

class WriteBackLines : public ::testing::TestWithParam<EntryRow> {};

TEST_P(WriteBackLines, SplitIntoTagAndValue)
{
    const EntryRow& row = GetParam();
    const WriteBackEntry entry = WriteBackEntry::fromLine(QString::fromUtf8(row.line));
    EXPECT_EQ(entry.tag, QString::fromUtf8(row.tag));
    EXPECT_EQ(entry.value, QString::fromUtf8(row.value));
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteBackLines, ::testing::Values(
    EntryRow{"Plain", "图号=A-100", "图号", "A-100"},
    EntryRow{"EscapedEquals", "名称=a\\u003db", "名称", "a=b"},
    EntryRow{"PlainEqualsStaysInTheValue", "名称=a=b", "名称", "a=b"},
    EntryRow{"LeadingEqualsSkipped", "==名称=x", "名称", "x"},
    EntryRow{"NoValue", "名称=", "名称", ""},
    EntryRow{"NoEquals", "名称", "名称", ""}), CaseName());

} // namespace
