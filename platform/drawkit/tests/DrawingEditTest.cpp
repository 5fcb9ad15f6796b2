/*
 * Edits a drawing through the database and its object wrappers and checks that the written file
 * differs from the original in those edits alone. The fixture class reads the drawing before each
 * test and writeOut saves it into the test's own folder. The tests then compare the two files line
 * by line or through ezdxf, or read the result back. Each test runs on both fixture drawings, so
 * its expected values and counts must hold for both.
 */
#include "DrawkitFixtures.h"
#include "EzdxfCheck.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/Dictionary.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/Xrecord.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/text/TextEntity.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;

namespace {

// Each test has its own database and folder, so edits cannot reach another test. The path of the
// original is kept because the comparisons need the unedited file.
class DrawkitDrawingEdit : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        original = fixturePath(GetParam());
        DrawingError error;
        database = Database::readFile(original, &error);
        // A fatal failure in SetUp keeps the test body from running, so the bodies use database
        // without checking it.
        ASSERT_TRUE(database) << error.message;
    }

    std::string writeOut()
    {
        const std::string path = folder.file("edited.dwg");
        DrawingError error;
        // ASSERT macros work only in functions that return void, so a failed write is recorded
        // here and the path is returned all the same.
        EXPECT_TRUE(database->writeFile(path, &error)) << error.message;
        return path;
    }

    // A member and not a local of writeOut, so the folder is still there when the test reads the
    // returned path.
    kelto::testing::TempDir folder;
    std::string original;
    std::unique_ptr<Database> database;
};

} // namespace

TEST_P(DrawkitDrawingEdit, AttributeAndXrecordEditsChangeExactlyThoseValues)
{
    const ObjectId title = firstReference(*database, database->modelSpace(), "MW_TITLE");
    ASSERT_FALSE(title.isNull());
    TextEntity name(*database, BlockReference(*database, title).findAttribute("名称"));
    // The old value is asserted first, because the count of changed lines below holds only if the
    // new text really differs.
    ASSERT_EQ(name.text(), "轴承座");
    name.setText("支架");
    Dictionary extension(*database, database->extensionDictionary(title));
    Xrecord base(*database, extension.find("MW_BASEINFO"));
    ASSERT_EQ(base.text(3), "标准图框");
    ASSERT_TRUE(base.setText(3, "加长图框"));

    const std::string path = writeOut();
    const auto before = linesOf(readBytes(original));
    const auto after = linesOf(readBytes(path));
    // Equal sizes show that no line was added or dropped, and they let one index serve both
    // vectors in the loop below.
    ASSERT_EQ(before.size(), after.size());
    int changedLines = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changedLines += before[i] != after[i] ? 1 : 0;
    // One line for the attribute's text and one for the xrecord's. A handle or a number rewritten
    // in another form on saving would raise the count.
    EXPECT_EQ(changedLines, 2);

    const auto seen = linesOf(ezdxfCheck({"compare", original, path}));
    // ezdxf must report the same two edits, the attribute first. The second run of the check
    // happens only when the assertion fails.
    ASSERT_EQ(seen.size(), 2u) << ezdxfCheck({"compare", original, path});
    EXPECT_NE(seen[0].find("changed ATTRIB"), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("'轴承座' -> '支架'"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("changed XRECORD"), std::string::npos) << seen[1];
    EXPECT_NE(seen[1].find("'加长图框'"), std::string::npos) << seen[1];
}

TEST_P(DrawkitDrawingEdit, AppendedObjectsAreSeenByEzdxfWithoutTouchingTheRest)
{
    database->addLayer("MACKUPFROMQOX_李四", 1);
    // addLayer gets the name as it stands, while the look and the texts given to the factory pass
    // through encodeText first.
    const EntityFactory::Look markup{database->encodeText("MACKUPFROMQOX_李四"), 256};
    const ObjectId model = database->modelSpace();
    const ObjectId line = database->appendEntity(model, EntityFactory::line(markup, {0, 0, 0}, {50, 25, 0}));
    database->appendEntity(model, EntityFactory::circle(markup, {10, 10, 0}, 4));
    database->appendEntity(model, EntityFactory::text(markup, database->encodeText("审核意见"), {5, 5, 0}, 3.5, "Standard"));
    // The line is new and has no extension dictionary, so one has to be made before the xrecord
    // can be stored in it.
    Dictionary(*database, database->ensureExtensionDictionary(line))
        .setXrecord("MW_NOTE", {GroupPair(1, database->encodeText("新增")), GroupPair(70, "2")});

    const ObjectId stamp = database->createBlock("STAMP", {0, 0, 0});
    database->appendEntity(stamp, EntityFactory::circle({}, {0, 0, 0}, 10));
    // The definition must be in the block before a reference is created. No attribute is added by
    // hand below, yet both references are expected to carry 审核=王五.
    database->appendEntity(stamp, EntityFactory::attributeDefinition({}, database->encodeText("审核"), "Reviewer",
                                                                     database->encodeText("王五"), {-5, 0, 0}, 2.5, 10));
    BlockReference::create(*database, model, stamp, {100, 100, 0}, {2, 2, 1}, 90);
    const ObjectId sheet = database->layoutBlock(database->findLayout("A3 图纸"));
    ASSERT_FALSE(sheet.isNull());
    BlockReference::create(*database, sheet, stamp, {300, 40, 0});

    const std::string path = writeOut();
    // rfind from position 0 tests for the prefix alone. A line that reports a changed or missing
    // object would mean that an existing object was touched.
    for (const std::string& seen : linesOf(ezdxfCheck({"compare", original, path})))
        EXPECT_EQ(seen.rfind("added ", 0), 0u) << seen;
    const std::string references = ezdxfCheck({"inserts", path});
    EXPECT_NE(references.find("Model: STAMP 审核=王五"), std::string::npos) << references;
    EXPECT_NE(references.find("A3 图纸: STAMP 审核=王五"), std::string::npos) << references;

    DrawingError error;
    const auto reread = Database::readFile(path, &error);
    ASSERT_TRUE(reread) << error.message;
    // Reading the result and writing it again without an edit must give the same bytes.
    EXPECT_EQ(reread->writeText(), readBytes(path));
    // The next free handle follows every handle given out.
    const auto seed = std::stoull(reread->headerValue("$HANDSEED", 5).value_or("0"), nullptr, 16);
    // The seed is hexadecimal text and was parsed in base 16. If the header has none, it becomes 0
    // and the comparison fails for each entity.
    for (ObjectId entity : reread->entities(reread->modelSpace()))
        EXPECT_LT(reread->object(entity)->handle(), seed);
    const ObjectId stampReference = firstReference(*reread, reread->modelSpace(), "STAMP");
    TextEntity reviewer(*reread, BlockReference(*reread, stampReference).findAttribute("审核"));
    EXPECT_EQ(reviewer.text(), "王五");
    // The attribute follows the reference's transform. Its height 2.5 doubles to 5. Its position
    // (-5, 0) scales to (-10, 0), turns by 90 degrees to (0, -10) and moves by (100, 100) to (100,
    // 90).
    EXPECT_DOUBLE_EQ(reviewer.height(), 5.0);
    EXPECT_NEAR(reviewer.position().x, 100.0, 1e-9);
    EXPECT_NEAR(reviewer.position().y, 90.0, 1e-9);
}

TEST_P(DrawkitDrawingEdit, ErasedObjectsAreGoneAndNothingElseIs)
{
    const ObjectId row = firstReference(*database, database->modelSpace(), "MW_BOM");
    const ObjectId title = firstReference(*database, database->modelSpace(), "MW_TITLE");
    // The erase has to take the four attributes and the SEQEND along with the reference, which is
    // why seven objects are missing below and not two.
    database->erase(row);
    Dictionary extension(*database, database->extensionDictionary(title));
    // This key names an xrecord in the dictionary, not the block of the same name. The xrecord
    // itself must go with the entry, as it is counted among the missing objects.
    extension.remove("MW_TITLE");
    EXPECT_TRUE(extension.find("MW_TITLE").isNull());
    EXPECT_FALSE(extension.find("MW_BASEINFO").isNull());

    const std::string path = writeOut();
    int missing = 0;
    for (const std::string& seen : linesOf(ezdxfCheck({"compare", original, path}))) {
        // Besides missing objects only a changed dictionary is accepted, since removing an entry
        // alters the dictionary that held it.
        if (seen.rfind("missing ", 0) == 0)
            ++missing;
        else
            EXPECT_EQ(seen.rfind("changed DICTIONARY", 0), 0u) << seen;
    }
    EXPECT_EQ(missing, 1 + 4 + 1 + 1);  // the reference, its attributes and SEQEND, the xrecord
}

TEST_P(DrawkitDrawingEdit, PlotSettingsOfALayout)
{
    Layout sheet(*database, database->findLayout("A3 图纸"));
    ASSERT_TRUE(sheet.isValid());
    EXPECT_EQ(sheet.paperWidth(), 420.0);
    EXPECT_EQ(sheet.paperHeight(), 297.0);
    EXPECT_EQ(sheet.paperUnits(), 1);
    EXPECT_EQ(sheet.plotDevice(), "none_device");
    sheet.setPaperName("ISO_A4_(297.00_x_210.00_MM)");
    sheet.setPlotRotation(1);
    sheet.setPlotScale(1.0, 2.0);
    // The scale is the first number divided by the second, 1.0 / 2.0 = 0.5.
    EXPECT_EQ(sheet.plotScale(), 0.5);
    EXPECT_EQ(Layout(*database, database->currentLayout()).name(), "Model");

    const std::string path = writeOut();
    const std::string seen = ezdxfCheck({"compare", original, path});
    // Three lines and not four: the numerator set to 1.0 shows no difference, so only the
    // denominator of the scale is reported.
    EXPECT_EQ(linesOf(seen).size(), 3u) << seen;
    for (const char* field : {"paper_size", "plot_rotation", "scale_denominator"})
        EXPECT_NE(seen.find(field), std::string::npos) << seen;
}

TEST_P(DrawkitDrawingEdit, EveryOtherPlotSettingOfALayout)
{
    using Option = Layout::PlotOption;
    Layout sheet(*database, database->findLayout("A3 图纸"));
    ASSERT_TRUE(sheet.isValid());
    ASSERT_FALSE(sheet.option(Option::Centered));
    sheet.setPlotOrigin({12.5, 7.25});
    sheet.setWindow({-10.0, -20.0}, {300.0, 200.0});
    sheet.setViewName("FRONT");
    // Eight options are switched on and one is switched off again, which must leave the other
    // seven set. They show up together as the one plot_layout_flags line.
    for (Option option : {Option::Centered, Option::UseStandardScale, Option::PlotWithPlotStyles,
                          Option::DisplayPlotStyles, Option::ScaleLineWeights, Option::PlotObjectLineWeights,
                          Option::PlotPaperSpaceLast, Option::HidePaperSpaceObjects})
        sheet.setOption(option, true);
    sheet.setOption(Option::HidePaperSpaceObjects, false);
    sheet.setStandardScaleType(7);
    sheet.setShadePlotMode(2);
    sheet.setShadePlotResolution(4);
    sheet.setShadePlotCustomDpi(600);
    sheet.setPaperImageOrigin({1.5, 2.5});
    // The layout starts with units 1, as the test above reads, so 0 is a real change and is
    // reported.
    sheet.setPaperUnits(0);

    EXPECT_EQ(sheet.plotOrigin().x, 12.5);
    EXPECT_EQ(sheet.windowUpperRight().y, 200.0);
    EXPECT_EQ(sheet.viewName(), "FRONT");
    EXPECT_TRUE(sheet.option(Option::PlotPaperSpaceLast));
    EXPECT_FALSE(sheet.option(Option::HidePaperSpaceObjects));
    EXPECT_FALSE(sheet.isScaledToFit());
    EXPECT_EQ(sheet.shadePlotCustomDpi(), 600);
    EXPECT_EQ(sheet.paperImageOrigin().y, 2.5);
    EXPECT_EQ(sheet.paperUnits(), 0);

    const std::string path = writeOut();
    const std::string seen = ezdxfCheck({"compare", original, path});
    const std::vector<std::string> fields = {
        "plot_origin_x_offset", "plot_origin_y_offset", "plot_window_x1",        "plot_window_y1",
        "plot_window_x2",       "plot_window_y2",       "plot_view_name",        "plot_layout_flags",
        "standard_scale_type",  "shade_plot_mode",      "shade_plot_resolution_level", "shade_plot_custom_dpi",
        "paper_image_origin_x", "paper_image_origin_y", "plot_paper_units"};
    // The 15 fields are two for each origin, four for the window and seven single settings. A
    // setter that also touched another field would add a line.
    EXPECT_EQ(linesOf(seen).size(), fields.size()) << seen;
    // The space before and the colon behind make the whole field name match, not a part of a
    // longer one.
    for (const std::string& field : fields)
        EXPECT_NE(seen.find(" " + field + ":"), std::string::npos) << field << "\n" << seen;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawkitDrawingEdit,
                         ::testing::Values("title_blocks_r2018.dxf", "title_blocks_r2000_gbk.dxf"));
