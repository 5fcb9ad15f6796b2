/*
 * Runs the plot settings validator over fake printers, a temporary folder of style sheets and a
 * fixture drawing, checking what it lists, what it writes into a layout and what it refuses. The
 * fixture fills the folder and then refreshes the validator, because the sheet list is a snapshot
 * that later files do not enter by themselves. Refusals are checked by comparing the whole
 * drawing's text before and after. The last table goes round the validator: it sets plot types on
 * the layout directly and checks the rectangle that PlotArea derives from them.
 */
#include "FakePrinters.h"
#include "RenderFixtures.h"

#include "platform/drawkit/render/PlotArea.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kelto::drawkit::test {
namespace {

using kelto::testing::operator<<;

class DrawkitPlotSettingsValidatorBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The upper-case extension must be listed and notes.txt must not. The content is a mere
        // "x", so listing a sheet may not depend on reading it.
        for (const char* sheet : {"acad.ctb", "monochrome.ctb", "Named.STB", "notes.txt"})
            m_styles.write(sheet, "x");
        m_validator.refreshLists();
        m_database = readRenderFixture("render_plot.dxf");
        ASSERT_TRUE(m_database);
    }
    Layout layout(const std::string& name) { return Layout(*m_database, m_database->findLayout(name)); }

    kelto::testing::TempDir m_styles;
    // The folder need not exist, as nothing here aims a printer at a file. This member and
    // m_styles must stay above m_validator, which is initialised with both.
    FakePrinters m_printers = FakePrinters::officeAndPlotter("/nonexistent");
    PlotSettingsValidator m_validator{m_printers, m_styles.path()};
    std::unique_ptr<Database> m_database;
};

using DrawkitPlotSettingsValidator = DrawkitPlotSettingsValidatorBase;

TEST_F(DrawkitPlotSettingsValidator, ListsDevicesAndStyleSheets)
{
    // "None" comes first and the PDF device last, with the directory's printers between them in
    // name order.
    EXPECT_EQ(m_validator.plotDeviceList(),
              (std::vector<std::string>{"None", "Office Colour", "Plotter Mono", "DWG To PDF.pc3"}));
    // Sorted by character code, which puts the capital N before the lower-case a.
    EXPECT_EQ(m_validator.plotStyleSheetList(), (std::vector<std::string>{"Named.STB", "acad.ctb", "monochrome.ctb"}));
    m_styles.write("grey.ctb", "x");
    // Still three: the new sheet appears only after refreshLists().
    EXPECT_EQ(m_validator.plotStyleSheetList().size(), 3u);
    m_validator.refreshLists();
    EXPECT_EQ(m_validator.plotStyleSheetList().size(), 4u);
    EXPECT_TRUE(m_validator.isColorDevice("Office Colour"));
    // FakePrinters finds a name only in its exact spelling, so matching without regard to case has
    // to come from the validator.
    EXPECT_FALSE(m_validator.isColorDevice("plotter mono"));
    EXPECT_TRUE(m_validator.isColorDevice("DWG to PDF.pc3"));
}

struct PrefixRow {
    std::string name;
    std::string device;
    std::string prefix;
    std::string canonical;
};

class DrawkitMediumByPrefix : public DrawkitPlotSettingsValidatorBase,
                              public ::testing::WithParamInterface<PrefixRow> {};

TEST_P(DrawkitMediumByPrefix, FirstShownNameBeginningWithIt)
{
    Layout sheet = layout("A3 Sheet");
    ASSERT_TRUE(m_validator.setPlotCfgName(sheet, GetParam().device));
    // The prefix is compared with the shown name without regard to case, but the canonical name is
    // returned: "a4" gives "A4". When nothing matches the result is an empty string, not an error.
    EXPECT_EQ(m_validator.mediumByPrefix(sheet, GetParam().prefix), GetParam().canonical);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawkitMediumByPrefix,
                         ::testing::Values(PrefixRow{"PdfA3", "DWG To PDF.pc3", "A3", "A3"},
                                           PrefixRow{"PdfLowerCaseA4", "dwg to pdf.pc3", "a4", "A4"},
                                           PrefixRow{"PdfLetter", "DWG To PDF.pc3", "Letter", "Letter"},
                                           PrefixRow{"PdfNothing", "DWG To PDF.pc3", "Zz", ""},
                                           PrefixRow{"PrinterA3", "Plotter Mono", "A3", "A3"},
                                           PrefixRow{"PrinterHasNoLetter", "Plotter Mono", "Letter", ""},
                                           PrefixRow{"NoneHasItsOwn", "None", "none", "none_user_media"}),
                         kelto::testing::CaseName());

TEST_F(DrawkitPlotSettingsValidator, SetsADeviceWithItsMedium)
{
    Layout sheet = layout("A3 Sheet");
    ASSERT_TRUE(m_validator.setPlotCfgName(sheet, "plotter MONO", "A4"));
    // The layout gets the device's own spelling, not the one passed in.
    EXPECT_EQ(sheet.plotDevice(), "Plotter Mono");
    EXPECT_EQ(sheet.paperName(), "A4");
    EXPECT_EQ(sheet.paperWidth(), 210);
    EXPECT_EQ(sheet.paperHeight(), 297);
    EXPECT_EQ(sheet.margins().top, 12);
    EXPECT_EQ(m_validator.canonicalMediaNameList(sheet), (std::vector<std::string>{"A3", "A4"}));
    EXPECT_EQ(m_validator.localeMediaName(sheet, "A3"), "A3");

    // An empty medium keeps the layout's when the device offers it.
    ASSERT_TRUE(m_validator.setPlotCfgName(sheet, "Office Colour"));
    // The paper name is kept, but its margins are now this printer's: 4 on the left, where Plotter
    // Mono's A4 has 8.
    EXPECT_EQ(sheet.paperName(), "A4");
    EXPECT_EQ(sheet.margins().left, 4);
    ASSERT_TRUE(m_validator.setCanonicalMediaName(sheet, "A3"));
    EXPECT_EQ(sheet.paperHeight(), 420);
    // A medium the device does not offer is refused, and the A3 set before stays.
    EXPECT_FALSE(m_validator.setCanonicalMediaName(sheet, "Letter"));
    EXPECT_EQ(sheet.paperName(), "A3");

    ASSERT_TRUE(m_validator.setPlotCfgName(sheet, "DWG to PDF.pc3", "A2"));
    EXPECT_EQ(sheet.plotDevice(), "DWG To PDF.pc3");
    EXPECT_EQ(sheet.paperWidth(), 420);
    EXPECT_EQ(sheet.paperHeight(), 594);
    EXPECT_EQ(sheet.margins().left, 0);
    // The shown name may differ from the canonical one, which is the name a layout stores.
    EXPECT_EQ(m_validator.localeMediaName(sheet, "Letter"), "Letter / ANSI A");
}

TEST_F(DrawkitPlotSettingsValidator, RefusedDeviceBecomesNone)
{
    Layout sheet = layout("A3 Sheet");
    // The drawing's whole text serves as a snapshot: neither an unknown printer nor a known
    // printer with a medium it lacks may change anything in it.
    const std::string drawing = m_database->writeText();
    EXPECT_FALSE(m_validator.setPlotCfgName(sheet, "Nowhere Printer"));
    EXPECT_FALSE(m_validator.setPlotCfgName(sheet, "Plotter Mono", "Letter"));
    EXPECT_EQ(m_database->writeText(), drawing);

    // Unlike setPlotCfgName, this falls back to "None" and writes that device's own medium, while
    // the paper keeps a usable size of 420 x 297.
    m_validator.setPlotCfgNameOrNone(sheet, "Nowhere Printer");
    EXPECT_EQ(sheet.plotDevice(), "None");
    EXPECT_EQ(sheet.paperName(), "none_user_media");
    EXPECT_EQ(sheet.paperWidth(), 420);
    EXPECT_EQ(sheet.paperHeight(), 297);
}

// One setter call and what must be true afterwards. A refused row leaves holds empty, and calling
// an empty std::function throws, so the test calls it only for accepted rows.
struct SetRow {
    std::string name;
    std::function<bool(const PlotSettingsValidator&, Layout&)> set;
    bool accepted;
    std::function<bool(const Layout&)> holds;
};

class DrawkitPlotSettingsSet : public DrawkitPlotSettingsValidatorBase,
                               public ::testing::WithParamInterface<SetRow> {};

TEST_P(DrawkitPlotSettingsSet, AcceptsOrLeavesTheLayout)
{
    Layout model = layout("Model");
    const std::string before = m_database->writeText();
    EXPECT_EQ(GetParam().set(m_validator, model), GetParam().accepted);
    if (GetParam().accepted)
        EXPECT_TRUE(GetParam().holds(model));
    else
        EXPECT_EQ(m_database->writeText(), before);
}

using V = const PlotSettingsValidator&;
// Several rows sit at the edge of a range: rotation 3 is accepted and 4 refused. The window is
// given with its corners swapped, and x 150 and 50 must come back as a lower left of 50. The view
// type needs a view name first, so "ViewName" sets the name before the type.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawkitPlotSettingsSet,
    ::testing::Values(
        SetRow{"Rotation", [](V v, Layout& l) { return v.setPlotRotation(l, 3); }, true,
               [](const Layout& l) { return l.plotRotation() == 3; }},
        SetRow{"RotationOutside", [](V v, Layout& l) { return v.setPlotRotation(l, 4); }, false, {}},
        SetRow{"Origin", [](V v, Layout& l) { return v.setPlotOrigin(l, 12.5, -3); }, true,
               [](const Layout& l) { return l.plotOrigin().x == 12.5 && l.plotOrigin().y == -3; }},
        SetRow{"OriginNotANumber", [](V v, Layout& l) { return v.setPlotOrigin(l, NAN, 0); }, false, {}},
        SetRow{"Centred", [](V v, Layout& l) { v.setPlotCentered(l, true); return true; }, true,
               [](const Layout& l) { return l.option(Layout::PlotOption::Centered); }},
        SetRow{"Window", [](V v, Layout& l) { return v.setPlotWindowArea(l, 150, 100, 50, 40); }, true,
               [](const Layout& l) { return l.windowLowerLeft().x == 50 && l.windowUpperRight().y == 100; }},
        SetRow{"WindowType", [](V v, Layout& l) { return v.setPlotType(l, 4); }, true,
               [](const Layout& l) { return l.plotType() == 4; }},
        SetRow{"TypeOutside", [](V v, Layout& l) { return v.setPlotType(l, 6); }, false, {}},
        SetRow{"ViewTypeWithoutAView", [](V v, Layout& l) { return v.setPlotType(l, 3); }, false, {}},
        SetRow{"ViewName", [](V v, Layout& l) { return v.setPlotViewName(l, "Detail") && v.setPlotType(l, 3); },
               true, [](const Layout& l) { return l.viewName() == "Detail" && l.plotType() == 3; }},
        SetRow{"UnknownView", [](V v, Layout& l) { return v.setPlotViewName(l, "Nowhere"); }, false, {}},
        SetRow{"StandardScale", [](V v, Layout& l) { return v.setStdScaleType(l, 26); }, true,
               [](const Layout& l) {
                   // A standard scale must also switch its option on, just as a custom scale,
                   // further down, must switch it off; otherwise the two would contradict each
                   // other in the layout.
                   return l.standardScaleType() == 26 && l.option(Layout::PlotOption::UseStandardScale);
               }},
        SetRow{"ScaledToFit", [](V v, Layout& l) { return v.setStdScaleType(l, 0); }, true,
               [](const Layout& l) { return l.isScaledToFit(); }},
        SetRow{"StandardScaleOutside", [](V v, Layout& l) { return v.setStdScaleType(l, 33); }, false, {}},
        SetRow{"CustomScale", [](V v, Layout& l) { return v.setCustomPrintScale(l, 1, 50); }, true,
               [](const Layout& l) {
                   return l.plotScale() == 1.0 / 50 && !l.option(Layout::PlotOption::UseStandardScale);
               }},
        SetRow{"ZeroCustomScale", [](V v, Layout& l) { return v.setCustomPrintScale(l, 0, 50); }, false, {}},
        SetRow{"StyleSheet", [](V v, Layout& l) { return v.setCurrentStyleSheet(l, "monochrome.ctb"); }, true,
               [](const Layout& l) { return l.styleSheet() == "monochrome.ctb"; }},
        SetRow{"NoStyleSheet", [](V v, Layout& l) { return v.setCurrentStyleSheet(l, ""); }, true,
               [](const Layout& l) { return l.styleSheet().empty(); }},
        SetRow{"UnlistedStyleSheet", [](V v, Layout& l) { return v.setCurrentStyleSheet(l, "notes.txt"); }, false,
               {}}),
    kelto::testing::CaseName());

// A layout, the change made to it and the expected area, where an empty optional means that no
// area can be found.
struct AreaRow {
    std::string name;
    std::string layout;
    std::function<void(Layout&)> set;
    std::optional<QRectF> area;
};

class DrawkitPlotArea : public DrawkitPlotSettingsValidatorBase, public ::testing::WithParamInterface<AreaRow> {};

TEST_P(DrawkitPlotArea, OfThePlotType)
{
    Layout chosen = layout(GetParam().layout);
    GetParam().set(chosen);
    // The factor 1.03 widens the extents only: 200 x 100 grows to 206 x 103 about its centre, so
    // the left edge moves from 0 to -3 and the top from 0 to -1.5. Limits, window, view and paper
    // keep their size.
    const auto area = PlotArea::of(chosen, StandardFonts::metrics(), 1.03);
    // Fatal, so that the lines below never read an area that only one side has; the return then
    // ends the rows that expect none.
    ASSERT_EQ(area.has_value(), GetParam().area.has_value());
    if (!area)
        return;
    EXPECT_NEAR(area->left(), GetParam().area->left(), 1e-9);
    EXPECT_NEAR(area->top(), GetParam().area->top(), 1e-9);
    EXPECT_NEAR(area->width(), GetParam().area->width(), 1e-9);
    EXPECT_NEAR(area->height(), GetParam().area->height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawkitPlotArea,
    ::testing::Values(
        AreaRow{"ExtentsWidened", "Model", [](Layout& l) { l.setPlotType(1); }, QRectF(-3, -1.5, 206, 103)},
        AreaRow{"Limits", "Model", [](Layout& l) { l.setPlotType(2); }, QRectF(0, 0, 420, 297)},
        AreaRow{"Window", "Model",
                [](Layout& l) {
                    l.setPlotType(4);
                    l.setWindow({10, 20}, {110, 70});
                },
                QRectF(10, 20, 100, 50)},
        AreaRow{"View", "Model",
                [](Layout& l) {
                    l.setViewName("Detail");
                    l.setPlotType(3);
                },
                QRectF(20, 30, 60, 40)},
        AreaRow{"MissingView", "Model",
                [](Layout& l) {
                    // Written straight into the layout, because the validator refuses an unknown
                    // view name. PlotArea must then give no area instead of falling back to
                    // another one.
                    l.setViewName("Nowhere");
                    l.setPlotType(3);
                },
                std::nullopt},
        AreaRow{"TurnedPaper", "Turned", [](Layout& l) { l.setPlotType(5); }, QRectF(0, 0, 297, 210)}),
    kelto::testing::CaseName());

} // namespace
} // namespace kelto::drawkit::test
