// The control-style operations: what each answers without a view, and how
// they set the view's and the application's state with one.
#include "ViewerWindow.h"

#include "shared/modal/testsupport/ScriptedAnswerer.h"
#include "testing/TableRow.h"
#include "viewer/view/CLookwellView.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// One operation and the value it must give when there is no view. Results of other types are
// turned into int so that one table holds them all.
struct MissingViewRow {
    const char* name;
    std::function<int(DWGCtrlProxy&)> call;
    int answer;  // for operations without a result, 0
};

class WithoutAView : public ::testing::TestWithParam<MissingViewRow> {};

// Calls the operation on a proxy over a bare application state. It must give its fixed value, show
// no box and leave the application's view mode off; the last matters for SetMode(1), which must
// not set the flag without a view.
TEST_P(WithoutAView, AnswersItsMissingViewValue)
{
    LookwellAppState state;
    DWGCtrlProxy proxy(state);
    ScriptedAnswerer answers;
    EXPECT_EQ(GetParam().call(proxy), GetParam().answer);
    EXPECT_EQ(state.viewMode(), false);
    EXPECT_TRUE(answers.records().isEmpty());
}

// Lets an operation without a result stand in the table. The 0 shows merely that the call came
// back.
int none(const std::function<void()>& call)
{
    call();
    return 0;
}

// For operations that answer with a bool, 0 is false. SetSignDate and WriteDrawingData answer with
// a code instead, and theirs for a missing view is 101.
INSTANTIATE_TEST_SUITE_P(Rows, WithoutAView, ::testing::Values(
    MissingViewRow{"OpenDrawing", [](DWGCtrlProxy& p) { return int(p.OpenDrawing("/no/view.dwg")); }, 0},
    MissingViewRow{"OpenDrawingWithMarkup",
                   [](DWGCtrlProxy& p) { return int(p.OpenDrawingWithMarkup("/no/view.dwg", "/no/view.mkp", "设计", "张三")); }, 0},
    MissingViewRow{"SaveDrawing", [](DWGCtrlProxy& p) { return int(p.SaveDrawing()); }, 0},
    MissingViewRow{"CancelCommand", [](DWGCtrlProxy& p) { return int(p.CancelCommand()); }, 0},
    MissingViewRow{"SetSignDate", [](DWGCtrlProxy& p) { return int(p.SetSignDate("/no/view.dwg", "设计", "张三", "")); }, 101},
    MissingViewRow{"WriteDrawingData", [](DWGCtrlProxy& p) { return int(p.WriteDrawingData("/no/view.dwg", "/no/view.ini")); }, 101},
    MissingViewRow{"EnableMarkup", [](DWGCtrlProxy& p) { return none([&] { p.EnableMarkup(true); }); }, 0},
    MissingViewRow{"EnableEdit", [](DWGCtrlProxy& p) { return none([&] { p.EnableEdit(true); }); }, 0},
    MissingViewRow{"ResetView", [](DWGCtrlProxy& p) { return none([&] { p.ResetView(); }); }, 0},
    MissingViewRow{"SetMode", [](DWGCtrlProxy& p) { return none([&] { p.SetMode(1); }); }, 0},
    MissingViewRow{"SetDate", [](DWGCtrlProxy& p) { return none([&] { p.SetDate("20240315"); }); }, 0},
    MissingViewRow{"EnablePrint", [](DWGCtrlProxy& p) { return none([&] { p.EnablePrint(1); }); }, 0},
    MissingViewRow{"SetPrintCount", [](DWGCtrlProxy& p) { return none([&] { p.SetPrintCount(3); }); }, 0},
    MissingViewRow{"SetSignConfig", [](DWGCtrlProxy& p) { return none([&] { p.SetSignConfig("ui.xml"); }); }, 0}),
    CaseName());

// The open fails for want of a view, yet the reviewer is kept on the application's state, so that
// part does not depend on the open's success.
TEST(ProxyWithoutAView, OpeningWithMarkupStillNamesTheReviewer)
{
    LookwellAppState state;
    DWGCtrlProxy proxy(state);
    EXPECT_FALSE(proxy.OpenDrawingWithMarkup("/no/view.dwg", "/no/view.mkp", "审核", "李四"));
    EXPECT_EQ(state.reviewer(), "审核");
}

// The mode is a number but is kept as a flag: 7 turns it on as any other non-zero value would be
// expected to, and 0 turns it off in both places.
TEST(ProxyWithAView, SetModeSetsTheViewsAndTheApplicationsFlag)
{
    ViewerWindow window;
    window.proxy().SetMode(7);
    EXPECT_TRUE(window.view().viewMode());
    EXPECT_TRUE(window.state().viewMode());
    window.proxy().SetMode(0);
    EXPECT_FALSE(window.view().viewMode());
    EXPECT_FALSE(window.state().viewMode());
}

// Walks one window through the markup states in order; each step relies on the state left by the
// one before.
TEST(ProxyWithAView, EditIsTakenOnlyWhileMarkupIsActive)
{
    ViewerWindow window;
    ScriptedAnswerer answers;
    // Opened without a markup file, so markup is not yet active and the first EnableEdit must be
    // ignored.
    ASSERT_TRUE(window.proxy().OpenDrawingWithMarkup(QString::fromStdString(window.copy("writeback.dxf", "sheet.dwg")),
                                                     {}, "设计", "张三"));
    window.proxy().EnableEdit(true);
    EXPECT_FALSE(window.view().editEnabled()) << "markup is not active";
    window.proxy().EnableMarkup(true);
    ASSERT_TRUE(window.view().markupActive());
    window.proxy().EnableEdit(true);
    EXPECT_TRUE(window.view().editEnabled());
    // Turning markup off leaves the edit flag at true, and the EnableEdit(false) that follows is
    // ignored too: the rule holds for both values, not just for turning editing on.
    window.proxy().EnableMarkup(false);
    ASSERT_FALSE(window.view().markupActive());
    window.proxy().EnableEdit(false);
    EXPECT_TRUE(window.view().editEnabled()) << "left as it was while markup is not active";
    // Unlike the edit flag, these values are taken while markup is inactive and reach the view
    // unchanged.
    window.proxy().SetDate("20240315");
    window.proxy().EnablePrint(1);
    window.proxy().SetPrintCount(3);
    window.proxy().SetSignConfig("ui.xml");
    EXPECT_EQ(window.view().dateText(), "20240315");
    EXPECT_EQ(window.view().printEnabled(), 1);
    EXPECT_EQ(window.view().printCount(), 3);
    EXPECT_EQ(window.view().signConfig(), "ui.xml");
    // Cancelling answers true here although the test has started no command.
    EXPECT_TRUE(window.proxy().CancelCommand());
    // Resetting the view closes the drawing, so it has to come after the checks that need one.
    window.proxy().ResetView();
    EXPECT_FALSE(window.view().drawingOpen());
    EXPECT_TRUE(answers.records().isEmpty());
}

} // namespace
