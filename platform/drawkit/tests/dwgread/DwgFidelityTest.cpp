#include "../DrawkitFixtures.h"

#include "platform/drawkit/Database.h"
#include "platform/drawkit/DwgReaderProgram.h"
#include "testing/HelperProcess.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

const std::string kFactsFolder = kelto::testing::sourceDir() + "/platform/drawkit/tests/dwgread/facts";

std::string stagedReader()
{
    return kelto::testing::stageDir() + "/common/platform/dwgread";
}

// The facts the kit must carry over from the package, as both scripts name
// them.
const QStringList kSections = {"hatches"};

// What a program printed on its standard output, or why it failed.
std::string outputOf(const QString& program, const QStringList& arguments)
{
    kelto::testing::HelperProcess helper;
    helper.keepErrorOutputApart();
    if (!helper.start(program, arguments))
        return program.toStdString() + " did not start";
    if (!helper.waitForExit(std::chrono::minutes(3)))
        return program.toStdString() + " did not end";
    if (helper.exitCode() != 0)
        return program.toStdString() + " failed: " + helper.errorOutput().toStdString();
    return helper.output().toStdString();
}

std::string packageFacts(const std::string& drawing)
{
    return outputOf("node", QStringList{QString::fromStdString(kFactsFolder + "/package_facts.mjs"),
                                        QString::fromStdString(stagedReader()), QString::fromStdString(drawing)}
                                + kSections);
}

std::string ezdxfFacts(const std::string& drawing)
{
    return outputOf("/usr/bin/python3", QStringList{QString::fromStdString(kFactsFolder + "/dxf_facts.py"),
                                                    QString::fromStdString(drawing)}
                                            + kSections);
}

struct FidelityCase {
    const char* name;
    const char* file;
};

const FidelityCase kFidelityCases[] = {
    {"Line2018", "2018_Line.dwg"},
    {"Arc2018", "2018_Arc.dwg"},
    {"Circle2018", "2018_circle.dwg"},
    {"Polyline2018", "2018_Polyline.dwg"},
    {"Sample2018", "sample_2018.dwg"},
    {"HatchG2004", "2004_HatchG.dwg"},
    {"Gh109of2013", "2013_gh109_1.dwg"},
    {"Example2000", "example_2000.dwg"},
    {"Example2007", "example_2007.dwg"},
    {"Example2010", "example_2010.dwg"},
    {"Dynblocks2018", "2018_Dynblocks.dwg"},
};

class DrawkitDwgFidelity : public ::testing::TestWithParam<FidelityCase> {
protected:
    void SetUp() override { DwgReaderProgram::setFolder(stagedReader()); }
    void TearDown() override { DwgReaderProgram::setFolder({}); }
};

} // namespace

TEST_P(DrawkitDwgFidelity, TheSavedDrawingHoldsWhatThePackageReads)
{
    const std::string dwg = dwgFixturePath(GetParam().file);
    DrawingError error;
    const auto drawing = Database::readFile(dwg, &error);
    ASSERT_TRUE(drawing) << error.message;
    kelto::testing::TempDir folder;
    const std::string saved = folder.file("saved.dxf");
    ASSERT_TRUE(drawing->writeFile(saved, &error)) << error.message;
    EXPECT_EQ(ezdxfFacts(saved), packageFacts(dwg));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawkitDwgFidelity, ::testing::ValuesIn(kFidelityCases), CaseName());
