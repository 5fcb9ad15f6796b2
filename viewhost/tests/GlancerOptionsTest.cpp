// Glancer's command line: the token list as given, parsed like the viewer's
// front mode; a refusal shows "Invalid parameters" and leaves no result file.
#include "viewhost/CGlancerApp.h"

#include "shared/modal/UnattendedAnswerer.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace {

// A command line without the program's path, and the options it must yield. For a refused row the
// expected options are not looked at, so they stay empty.
struct ParseRow {
    const char* name;
    QStringList arguments;
    bool accepted;
    ViewerOptions expected;
};
using kelto::testing::operator<<;

// The other fields keep the defaults of ViewerOptions, so a row built on this also checks that
// options not given stay untouched, such as a print count of 1.
ViewerOptions withPaper(const QString& paper)
{
    ViewerOptions options;
    options.paper = paper;
    return options;
}

ViewerOptions mode1()
{
    ViewerOptions options = withPaper("/d/a.dwg");
    options.mode = 1;
    return options;
}

ViewerOptions a4Upright()
{
    ViewerOptions options = withPaper("/d/a.dwg");
    options.pageSizeGiven = true;
    options.pageName = "A4";
    options.orientation = "V";
    return options;
}

// The expectation for EveryOption, whose command line gives neither -MODE nor -PAGESIZE; those
// fields keep their defaults. enableMarkup is 1 although the row passes "yes".
ViewerOptions everything()
{
    ViewerOptions options = withPaper("/d/a.dwg");
    options.markupFile = "/d/a.mkp";
    options.node = "设计";
    options.person = "张三";
    options.date = "20240315";
    options.signConfig = "/d/dwgui.xml";
    options.enableEdit = 1;
    options.enableMarkup = 1;
    options.enablePrint = 1;
    options.printCount = 3;
    return options;
}

class GlancerOptions : public ::testing::TestWithParam<ParseRow> {};

TEST_P(GlancerOptions, ParsesOrRefuses)
{
    const ParseRow& row = GetParam();
    QStringList boxes;
    // Answers the message box in place of a user and keeps its text; it has to be in place before
    // the parser runs.
    const UnattendedAnswerer answers([&boxes](const QString& text) { boxes.append(text); });
    CGlancerApp app;
    // The list starts with the program's path, as a real command line does, so the row without
    // arguments still passes one token.
    ASSERT_EQ(app.ParseViewerOptions(QStringList{"/opt/Glancer"} + row.arguments), row.accepted);
    if (!row.accepted) {
        // Exactly one box, whatever the reason for the refusal. The options are not compared after
        // it.
        EXPECT_EQ(boxes, QStringList{"Error: Invalid parameters"});
        return;
    }
    EXPECT_TRUE(boxes.isEmpty());
    // Compared field by field, so a failure names the option that differs.
    const ViewerOptions& got = app.options();
    const ViewerOptions& want = row.expected;
    EXPECT_EQ(got.paper, want.paper);
    EXPECT_EQ(got.markupFile, want.markupFile);
    EXPECT_EQ(got.node, want.node);
    EXPECT_EQ(got.person, want.person);
    EXPECT_EQ(got.date, want.date);
    EXPECT_EQ(got.signConfig, want.signConfig);
    EXPECT_EQ(got.enableEdit, want.enableEdit);
    EXPECT_EQ(got.enableMarkup, want.enableMarkup);
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.enablePrint, want.enablePrint);
    EXPECT_EQ(got.printCount, want.printCount);
    EXPECT_EQ(got.pageSizeGiven, want.pageSizeGiven);
    EXPECT_EQ(got.pageName, want.pageName);
    EXPECT_EQ(got.orientation, want.orientation);
}

// In the first row -ENABLEEDIT is followed by the known option -MODE, so it gets no value and
// stays 0, while -MODE still takes its 1. A print count of 0 is raised to 1, and "A4" without a
// dash leaves the page size as not given. Quotes around a whole value are removed; a single one,
// inside or at the start, refuses the command line. -PAPER must be there with a value after it: in
// "-NODE 设计 -PAPER" the word before it does not count.
INSTANTIATE_TEST_SUITE_P(
    Rows, GlancerOptions,
    ::testing::Values(
        ParseRow{"AnOptionWhoseValueIsAnOptionIsPassedOver", {"-ENABLEEDIT", "-MODE", "1", "-PAPER", "/d/a.dwg"}, true,
                 mode1()},
        ParseRow{"LowerCasePrintCountZeroIsOne", {"-PAPER", "/d/a.dwg", "-printcount", "0"}, true,
                 withPaper("/d/a.dwg")},
        ParseRow{"NoPrintCountIsOne", {"-paper", "/d/a.dwg"}, true, withPaper("/d/a.dwg")},
        ParseRow{"PageSizeA4V", {"-PAPER", "/d/a.dwg", "-PAGESIZE", "A4-V"}, true, a4Upright()},
        ParseRow{"PageSizeWithoutDashSetsNothing", {"-PAPER", "/d/a.dwg", "-PAGESIZE", "A4"}, true,
                 withPaper("/d/a.dwg")},
        ParseRow{"APathWithBlanksIsOneArgument", {"-PAPER", "/d/my drawings/a b.dwg"}, true,
                 withPaper("/d/my drawings/a b.dwg")},
        ParseRow{"AWrappedValueLosesItsQuotes", {"-PAPER", "\"/d/my drawings/a.dwg\""}, true,
                 withPaper("/d/my drawings/a.dwg")},
        ParseRow{"EveryOption",
                 {"-PAPER", "/d/a.dwg", "-MARKUPFILE", "/d/a.mkp", "-NODE", "设计", "-PERSON", "张三", "-DATE",
                  "20240315", "-SIGNCFG", "/d/dwgui.xml", "-ENABLEEDIT", "1", "-ENABLEMARKUP", "yes",
                  "-ENABLEPRINT", "1", "-PRINTCOUNT", "3"},
                 true, everything()},
        ParseRow{"AQuoteInsideAValueIsRefused", {"-PAPER", "/d/a\"b.dwg"}, false, {}},
        ParseRow{"AHalfWrappedValueIsRefused", {"-PAPER", "\"/d/a.dwg"}, false, {}},
        ParseRow{"PaperWithoutValueIsRefused", {"-PAPER"}, false, {}},
        ParseRow{"APaperInTheLastPlaceTakesNoValueBeforeIt", {"-NODE", "设计", "-PAPER"}, false, {}},
        ParseRow{"NoPaperIsRefused", {"-NODE", "设计", "-PERSON", "张三"}, false, {}},
        ParseRow{"NothingIsRefused", {}, false, {}}),
    kelto::testing::CaseName());

// Letter case is ignored, but the name must match as a whole with its dash: "PAPER" and "-PAPERS"
// are both unknown. This decides whether a token can serve as the value of the option before it.
TEST(GlancerOptions, KnownOptionsAreTheTwelveInAnyCase)
{
    for (const char* known : {"-PAPER", "-signcfg", "-MarkupFile", "-NODE", "-PERSON", "-DATE", "-ENABLEEDIT",
                              "-ENABLEMARKUP", "-MODE", "-ENABLEPRINT", "-PRINTCOUNT", "-PAGESIZE"})
        EXPECT_TRUE(CGlancerApp::IsKnownOption(QString::fromUtf8(known))) << known;
    for (const char* unknown : {"", "PAPER", "-PAPERS", "-", "flag_front"})
        EXPECT_FALSE(CGlancerApp::IsKnownOption(QString::fromUtf8(unknown))) << unknown;
}

} // namespace
