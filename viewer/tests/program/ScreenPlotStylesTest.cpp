// The view draws with the plot styles of the shown layout when the layout
// shows them on screen and names a colour-dependent table that the current
// AutoCAD profile's style-sheet folder holds.
#include "ViewerWindow.h"

#include "ProfileRegistry.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/win/RegistryStore.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kelto::drawkit::Layout;
using kelto::testing::CaseName;
using kelto::testing::operator<<;
using kelto::win::RegistryRoot;

// The layout and drawing settings of one case, and whether the view's device should end up with
// plot styles.
struct StyleRow {
    const char* name;
    bool shown;
    const char* styleSheet;
    const char* styleMode; // $PSTYLEMODE: 1 colour-dependent, 0 named
    bool drawnWithStyles;
};

class ScreenPlotStyles : public ::testing::TestWithParam<StyleRow> {};

// Builds a profile with a style-sheet folder, opens a drawing, changes its layout in memory and
// looks at whether the view's device took the styles.
TEST_P(ScreenPlotStyles, AreUsedOnlyWhenShownAndFound)
{
    const StyleRow& row = GetParam();
    // Both folders are declared before the window, so they outlive it and stay in place for its
    // lookups.
    kelto::testing::TempDir registry;
    kelto::testing::TempDir styles;
    std::filesystem::copy_file(kelto::testing::sourceDir() + "/platform/drawkit/plotstyles/monochrome.ctb",
                               styles.file("monochrome.ctb"));
    // Must be set before the window is made, so that registry reads go to the temporary folder
    // into which the store below writes.
    const kelto::testing::ScopedEnvironment registryHere({{"KELTO_REGISTRY_DIR", registry.path()}});
    kelto::win::RegistryStore store(registry.path());
    // Registers the profile first, then puts the folder under the General key of that same
    // profile, where the style table is looked for.
    store.setValue(RegistryRoot::CurrentUser, registerAcadProfile(store) + "\\General",
                   "PrinterStyleSheetDir", styles.path());

    ViewerWindow window;
    CLookwellView& view = window.view();
    ASSERT_EQ(view.OpenDrawingForBatch(QString::fromStdString(window.copy("view_layouts.dxf", "drawing.dxf")), {}, false),
              CLookwellView::Opened);
    kelto::drawkit::Database& drawing = *window.document().database();
    // These changes are made to the open database and not to the file, so initGraphics has to
    // follow them for the device to be set up from the new values.
    Layout shown(drawing, drawing.currentLayout());
    shown.setOption(Layout::PlotOption::DisplayPlotStyles, row.shown);
    shown.setStyleSheet(row.styleSheet);
    drawing.setHeaderValue("$PSTYLEMODE", 290, row.styleMode);
    ASSERT_TRUE(view.initGraphics());
    // A device without plot styles has a null pointer here, which is how all refused cases look.
    EXPECT_EQ(view.device()->paintStyle().plotStyles() != nullptr, row.drawnWithStyles);
}

// The first row meets all the conditions; each of the others changes one of them, so a failure
// points at that condition.
INSTANTIATE_TEST_SUITE_P(Rows, ScreenPlotStyles, ::testing::Values(
    StyleRow{"ShownColourDependentTable", true, "monochrome.ctb", "1", true},
    StyleRow{"NotShownOnScreen", false, "monochrome.ctb", "1", false},
    StyleRow{"NamedStylesAreNotDrawn", true, "monochrome.ctb", "0", false},
    StyleRow{"MissingTable", true, "absent.ctb", "1", false}), CaseName());

} // namespace
