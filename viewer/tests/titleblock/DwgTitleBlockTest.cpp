#include "TitleBlockDrawing.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "platform/drawkit/text/TextEntity.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kelto::drawkit;
using kelto::viewer::test::TitleBlockDrawing;

namespace {

// The title-block writer on a binary drawing from AutoCAD 2000, read through
// the staged DWG reader: every attribute of its inserts gets a value by its
// tag, and the DXF saved from it shows the values to ezdxf.
TEST(DwgTitleBlock, ValuesAreWrittenByTagIntoABinaryDrawing)
{
    DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
    TitleBlockDrawing drawing(kelto::drawkit::test::dwgFixturePath("example_2000.dwg"), "example_2000.dwg",
                              "dwgui.xml");
    ASSERT_TRUE(drawing.database().readFromDwg());
    std::map<std::string, std::string> values;
    Database& database = drawing.database();
    for (const ObjectId entity : database.entities(database.modelSpace())) {
        for (const ObjectId attribute : BlockReference(database, entity).attributes())
            values.emplace(TextEntity(database, attribute).tag(), "KP-" + std::to_string(values.size() + 1));
    }
    ASSERT_FALSE(values.empty());
    for (const auto& [tag, value] : values)
        ASSERT_TRUE(drawing.editor().writeTitleBlockText(QString::fromStdString(tag), QString::fromStdString(value)));

    for (const auto& [tag, value] : values) {
        for (const ObjectId attribute : drawing.attributes(tag))
            EXPECT_EQ(TextEntity(database, attribute).text(), value) << tag;
    }
    DrawingError error;
    ASSERT_TRUE(database.writeFile(drawing.savedPath(), &error)) << error.message;
    const std::string inserts = drawing.savedInserts();
    for (const auto& [tag, value] : values)
        EXPECT_NE(inserts.find(tag + "=" + value), std::string::npos) << tag << " not in " << inserts;
}

} // namespace
