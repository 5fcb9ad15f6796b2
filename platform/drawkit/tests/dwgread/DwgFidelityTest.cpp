#include "../DrawkitFixtures.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/dwg/DwgDrawingBuilder.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "testing/HelperProcess.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <sstream>
#include <string>

using namespace kelto::drawkit;
using namespace kelto::drawkit::test;
using kelto::testing::CaseName;

namespace {

using kelto::testing::operator<<;

const std::string kFactsFolder = kelto::testing::sourceDir() + "/platform/drawkit/tests/dwgread/facts";

std::string stagedReaderFolder()
{
    return kelto::testing::stageDir() + "/common/platform/dwgread";
}

// The facts the kit must carry over from the package, as both scripts name
// them.
const QStringList kSections = {"entities", "hatches", "invisible", "layers", "lineweights", "layouts", "shapes"};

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

std::string packageFacts(const std::string& drawing, const QStringList& sections = kSections)
{
    return outputOf("node", QStringList{QString::fromStdString(kFactsFolder + "/package_facts.mjs"),
                                        QString::fromStdString(stagedReaderFolder()), QString::fromStdString(drawing)}
                                + sections);
}

// The reader's allow-list by kind, as `node dwgread.mjs --fields` prints it.
QJsonObject allowList()
{
    const std::string printed =
        outputOf("node", {QString::fromStdString(stagedReaderFolder() + "/dwgread.mjs"), QStringLiteral("--fields")});
    return QJsonDocument::fromJson(QByteArray::fromStdString(printed)).object();
}

std::set<std::string> namesIn(const QStringList& names)
{
    std::set<std::string> set;
    for (const QString& name : names)
        set.insert(name.toStdString());
    return set;
}

std::string ezdxfFacts(const std::string& drawing)
{
    return outputOf("/usr/bin/python3", QStringList{QString::fromStdString(kFactsFolder + "/dxf_facts.py"),
                                                    QString::fromStdString(drawing)}
                                            + kSections);
}

// Where the saved drawing differs from the package on purpose: by drawing
// (empty: any), the package's fact line and the saved drawing's (empty: none).
struct AllowedDifference {
    const char* file;
    const char* package;
    const char* saved;
    const char* reason;
};

const char* const kLeftOutKinds =
    "entities of kinds the kit leaves out (3DSOLID, ACAD_TABLE, MLINE, MULTILEADER, TOLERANCE, WIPEOUT), named in "
    "the drawing's read warning";

const AllowedDifference kAllowedDifferences[] = {
    {"", "", "layer Defpoints frozen=false locked=false off=false lineweight=-3 x1",
     "every new drawing of the kit has the layer that dimensions put their definition points on"},
    {"", "entity 3DSOLID Tavolo 3 x1", "", kLeftOutKinds},
    {"", "entity ACAD_TABLE Tavolo 3 x1", "", kLeftOutKinds},
    {"", "entity MLINE Tavolo 3 x1", "", kLeftOutKinds},
    {"", "entity MULTILEADER Tavolo 3 x1", "", kLeftOutKinds},
    {"", "entity TOLERANCE Tavolo 3 x1", "", kLeftOutKinds},
    {"", "entity WIPEOUT Tavolo 3 x2", "", kLeftOutKinds},
    {"example_2000.dwg", "lineweight -1 x147", "lineweight -1 x140", kLeftOutKinds},
    {"example_2007.dwg", "lineweight -1 x147", "lineweight -1 x140", kLeftOutKinds},
    {"example_2010.dwg", "lineweight -1 x147", "lineweight -1 x140", kLeftOutKinds},
};

// Where the line starts in the facts; npos when they do not hold it.
std::size_t lineAt(const std::string& facts, const std::string& line)
{
    for (std::size_t at = facts.find(line + "\n"); at != std::string::npos; at = facts.find(line + "\n", at + 1)) {
        if (at == 0 || facts[at - 1] == '\n')
            return at;
    }
    return std::string::npos;
}

// Takes the allowed difference out of both sides when they show exactly it:
// a line of one side only must be missing from the other.
void dropAllowed(const AllowedDifference& allowed, std::string& packageFacts, std::string& savedFacts)
{
    const std::string package = allowed.package;
    const std::string saved = allowed.saved;
    const std::size_t inPackage = lineAt(packageFacts, package.empty() ? saved : package);
    const std::size_t inSaved = lineAt(savedFacts, saved.empty() ? package : saved);
    const bool shown = (package.empty() ? inPackage == std::string::npos : inPackage != std::string::npos) &&
                       (saved.empty() ? inSaved == std::string::npos : inSaved != std::string::npos);
    if (!shown)
        return;
    if (!saved.empty())
        savedFacts.erase(inSaved, saved.size() + 1);
    if (!package.empty())
        packageFacts.erase(inPackage, package.size() + 1);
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
    void SetUp() override { DwgReaderProgram::setFolder(stagedReaderFolder()); }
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
    std::string savedFacts = ezdxfFacts(saved);
    std::string readFacts = packageFacts(dwg);
    for (const AllowedDifference& allowed : kAllowedDifferences) {
        if (*allowed.file != '\0' && std::string(allowed.file) != GetParam().file)
            continue;
        dropAllowed(allowed, readFacts, savedFacts);
    }
    EXPECT_EQ(savedFacts, readFacts);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawkitDwgFidelity, ::testing::ValuesIn(kFidelityCases), CaseName());

// A package field the allow-list lets through but no table maps would be
// dropped by the builder's refusal; one a table maps that the allow-list
// holds back would never arrive.
TEST(DrawkitDwgFields, EveryFieldTheReaderLetsThroughIsMappedByItsKindsTable)
{
    const QJsonObject kinds = allowList();
    ASSERT_FALSE(kinds.isEmpty());
    const auto mapped = DwgDrawingBuilder::mappedFields();
    EXPECT_EQ(namesIn(kinds.keys()), [&mapped] {
        std::set<std::string> names;
        for (const auto& kind : mapped)
            names.insert(kind.first);
        return names;
    }());
    for (const auto& [kind, fields] : mapped) {
        QStringList letThrough;
        for (const QJsonValue& field : kinds.value(QString::fromStdString(kind)).toObject().value("fields").toArray())
            letThrough << field.toString();
        EXPECT_EQ(namesIn(letThrough), std::set<std::string>(fields.begin(), fields.end())) << kind;
    }
}

// Every field the package gives an entity is either let through or left
// out with a reason; the reader names any other in its answer, and the kit
// in the drawing's read warning.
TEST_P(DrawkitDwgFidelity, EveryFieldThePackageGivesIsLetThroughOrLeftOutWithAReason)
{
    const QJsonObject kinds = allowList();
    ASSERT_FALSE(kinds.isEmpty());
    std::istringstream facts(packageFacts(dwgFixturePath(GetParam().file), {QStringLiteral("fields")}));
    std::string word, kind, field, count;
    int checked = 0;
    while (facts >> word >> kind >> field >> count) {
        const QJsonObject allowed = kinds.value(QString::fromStdString(kind)).toObject();
        if (allowed.isEmpty())
            continue;  // a kind left out whole, named in the read warning
        const QString name = QString::fromStdString(field);
        const bool letThrough = allowed.value("fields").toArray().contains(name);
        const bool leftOut = !allowed.value("leftOut").toObject().value(name).toString().isEmpty();
        EXPECT_TRUE(letThrough || leftOut) << kind << "." << field;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    DrawingError error;
    const auto drawing = Database::readFile(dwgFixturePath(GetParam().file), &error);
    ASSERT_TRUE(drawing) << error.message;
    EXPECT_EQ(drawing->readWarning().find("does not name"), std::string::npos) << drawing->readWarning();
}
