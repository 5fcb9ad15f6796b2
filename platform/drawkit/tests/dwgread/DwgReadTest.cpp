/*
 * Opens sample DWG drawings through the staged reader and compares version, entity counts, sheet
 * viewports, attributes and read warning with a table. Each drawing is then saved and summarised
 * by the ezdxf checker, whose lines are sorted out by their prefix and compared with text built
 * here in the same format. Reading the saved file back must show that it is no longer a DWG
 * drawing. A separate test checks that the reader's package manifest names a program that exists.
 */
#include "../DrawkitFixtures.h"
#include "../EzdxfCheck.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/drawkit/text/TextEntity.h"
#include "platform/win/Process.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

std::string stagedReader()
{
    return kelto::testing::stageDir() + "/common/platform/dwgread";
}

// "KIND COUNT" lines, by kind, as the checker prints them.
std::string kindCounts(const Database& drawing, ObjectId record)
{
    // The map sorts by kind, digits before letters, so 3DFACE comes before ARC. The expected texts
    // and the checker's lines are compared as whole strings and must follow the same order.
    std::map<std::string, int> kinds;
    for (ObjectId entity : drawing.entities(record))
        ++kinds[std::string(drawing.object(entity)->type())];
    std::string lines;
    for (const auto& [kind, count] : kinds)
        lines += kind + " " + std::to_string(count) + "\n";
    return lines;
}

int sheetViewports(const Database& drawing)
{
    int count = 0;
    for (ObjectId record : drawing.tableRecords("BLOCK_RECORD")) {
        // Searching backwards from position 0 can match only at the start, so this keeps each
        // record whose name begins with *Paper_Space, whatever follows.
        if (drawing.recordName(record).rfind("*Paper_Space", 0) != 0)
            continue;
        for (ObjectId entity : drawing.entities(record))
            count += drawing.object(entity)->isType("VIEWPORT") ? 1 : 0;
    }
    return count;
}

// The model space's block references with their attributes, as the checker
// prints them.
std::string modelInserts(Database& drawing)
{
    std::string lines;
    for (ObjectId entity : drawing.entities(drawing.modelSpace())) {
        BlockReference reference(drawing, entity);
        if (!reference.isValid())
            continue;
        // A reference to block DOOR with attribute NO of value 12 gives "Model: DOOR NO=12"; one
        // without attributes gives just "Model: DOOR".
        std::string line = "Model: " + reference.blockName();
        for (ObjectId attribute : reference.attributes())
            line += " " + TextEntity(drawing, attribute).tag() + "=" + TextEntity(drawing, attribute).text();
        lines += line + "\n";
    }
    return lines;
}

// The lines of the checker's summary that the filter keeps.
template <typename Keep>
std::string linesWhere(const std::string& summary, Keep keep)
{
    // Each kept line gets its line break back, so the result can be compared directly with the
    // texts of kindCounts and modelInserts.
    std::string lines;
    for (const std::string& line : linesOf(summary)) {
        if (keep(line))
            lines += line + "\n";
    }
    return lines;
}

bool isAuditLine(const std::string& line)
{
    return line.rfind("audit: ", 0) == 0;
}

bool isModelInsertLine(const std::string& line)
{
    return line.rfind("Model: ", 0) == 0;
}

bool isCountLine(const std::string& line)
{
    return !isAuditLine(line) && line.find(": ") == std::string::npos;
}

struct DwgCase {
    const char* name;
    const char* file;
    const char* version;
    const char* modelKinds;   // what the kit holds in model space
    // Summed over all paper space records, not per sheet.
    int sheetViewports;
    int attributes;           // of the inserts in model space
    // The counts in a warning reach beyond model space: Gh109of2013 names 132 3DFACE entities,
    // while its model space kinds list none.
    const char* warning;      // a part of the read warning; empty: none
};

const char* const kExampleKinds =
    "3DFACE 2\nARC 2\nATTDEF 2\nDIMENSION 9\nELLIPSE 1\nHATCH 1\nINSERT 10\nLINE 8\nLWPOLYLINE 11\nMTEXT 1\n"
    "POINT 1\nPOLYLINE 1\nRAY 1\nSOLID 1\nSPLINE 2\nTEXT 2\nXLINE 1\n";
// Kinds kept as DXF data still count as entities, so 3DFACE, RAY, SPLINE and XLINE also stand in
// kExampleKinds with the same numbers. The kinds left out appear only here.
const char* const kExampleWarning =
    "kept as their DXF data, not modelled: 3DFACE (2), RAY (1), SPLINE (2), XLINE (1); left out, the kit cannot "
    "keep them: 3DSOLID (1), ACAD_TABLE (1), MLINE (1), MULTILEADER (1), TOLERANCE (1), WIPEOUT (2)";

const DwgCase kDwgCases[] = {
    {"Line2018", "2018_Line.dwg", "AC1032", "LINE 1\n", 0, 0, ""},
    {"Arc2018", "2018_Arc.dwg", "AC1032", "ARC 1\n", 0, 0, ""},
    {"Circle2018", "2018_circle.dwg", "AC1032", "CIRCLE 1\n", 0, 0, ""},
    {"Polyline2018", "2018_Polyline.dwg", "AC1032", "LWPOLYLINE 1\n", 0, 0, ""},
    {"Sample2018", "sample_2018.dwg", "AC1032", "CIRCLE 1\nLINE 3\nLWPOLYLINE 1\nTEXT 1\n", 0, 0, ""},
    {"HatchG2004", "2004_HatchG.dwg", "AC1018", "HATCH 2\nLWPOLYLINE 2\n", 0, 0, ""},
    {"Gh109of2013", "2013_gh109_1.dwg", "AC1027", "DIMENSION 14\nHATCH 1\nINSERT 1\nLINE 4\nMTEXT 3\nTEXT 1\n", 2, 0,
     "kept as their DXF data, not modelled: 3DFACE (132)"},
    {"Example2000", "example_2000.dwg", "AC1015", kExampleKinds, 2, 2, kExampleWarning},
    {"Example2007", "example_2007.dwg", "AC1021", kExampleKinds, 2, 2, kExampleWarning},
    {"Example2010", "example_2010.dwg", "AC1024", kExampleKinds, 2, 2, kExampleWarning},
    {"Dynblocks2018", "2018_Dynblocks.dwg", "AC1032", "CIRCLE 3\nDIMENSION 12\nINSERT 43\nLINE 55\nLWPOLYLINE 3\nMTEXT 1\n",
     4, 0, "kept as their DXF data, not modelled: SPLINE (12)"},
};

class DrawkitDwgDrawing : public ::testing::TestWithParam<DwgCase> {
protected:
    void SetUp() override { DwgReaderProgram::setFolder(stagedReader()); }
};

} // namespace

TEST_P(DrawkitDwgDrawing, OpensWithItsVersionAndContentsAndSavesAsDxf)
{
    DrawingError error;
    const auto drawing = Database::readFile(dwgFixturePath(GetParam().file), &error);
    ASSERT_TRUE(drawing) << error.message;
    EXPECT_TRUE(drawing->readFromDwg());
    EXPECT_EQ(drawing->version(), GetParam().version);
    const std::string kinds = kindCounts(*drawing, drawing->modelSpace());
    EXPECT_EQ(kinds, GetParam().modelKinds);
    EXPECT_EQ(sheetViewports(*drawing), GetParam().sheetViewports);
    const std::string inserts = modelInserts(*drawing);
    int attributes = 0;
    // All entities are asked, not just inserts, so the expected number also relies on the others
    // giving no attributes.
    for (ObjectId entity : drawing->entities(drawing->modelSpace()))
        attributes += static_cast<int>(BlockReference(*drawing, entity).attributes().size());
    EXPECT_EQ(attributes, GetParam().attributes);
    // An empty text is found in any string, so a drawing that should give no warning needs an
    // exact comparison.
    if (*GetParam().warning == '\0') {
        EXPECT_EQ(drawing->readWarning(), "");
    } else {
        EXPECT_NE(drawing->readWarning().find(GetParam().warning), std::string::npos) << drawing->readWarning();
    }

    kelto::testing::TempDir folder;
    // The name ends in .dwg although DXF is written, so the read at the end shows that the content
    // decides the format and not the extension.
    const std::string path = folder.file("saved.dwg");
    ASSERT_TRUE(drawing->writeFile(path, &error)) << error.message;
    const std::string summary = ezdxfCheck({"summary", path});
    EXPECT_EQ(linesWhere(summary, isAuditLine), "");
    // Compared with what the database held before saving, so an entity lost or added by the writer
    // shows up here.
    EXPECT_EQ(linesWhere(summary, isCountLine), kinds);
    EXPECT_EQ(linesWhere(summary, isModelInsertLine), inserts);
    const auto reread = Database::readFile(path, &error);
    ASSERT_TRUE(reread) << error.message;
    EXPECT_FALSE(reread->readFromDwg());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawkitDwgDrawing, ::testing::ValuesIn(kDwgCases), CaseName());

TEST(DrawkitDwgReader, PackageNamesItsOwnProgramAsMain)
{
    QFile manifest(QString::fromStdString(stagedReader() + "/package.json"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // Qt returns empty objects and strings for JSON that does not parse or lacks the key, so the
    // next check catches both.
    const QString main = QJsonDocument::fromJson(manifest.readAll()).object().value("main").toString();
    ASSERT_FALSE(main.isEmpty());
    EXPECT_TRUE(std::filesystem::is_regular_file(stagedReader() + "/" + main.toStdString())) << main.toStdString();
}
