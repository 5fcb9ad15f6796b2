// Every drawing the kit makes from scratch (a new drawing, a markup file, a
// block copy, a binary DWG drawing saved as DXF) is sound by ezdxf's recover
// mode, which mends the structure of damaged files and says what it mended:
// it must find nothing to mend.
#include "platform/drawkit/db/BlockCopy.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/dwg/DwgReaderProgram.h"
#include "platform/drawkit/tests/DrawkitFixtures.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "viewer/markup/MarkupFile.h"
#include "viewer/markup/MarkupLayers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;
using kelto::testing::operator<<;
namespace EntityFactory = kelto::drawkit::EntityFactory;

// A drawing with a block, a reference to it and a mark on a reviewer's layer.
std::unique_ptr<Database> sourceDrawing(const std::string& version)
{
    auto drawing = Database::createNew(version);
    const std::string markup = MarkupLayers::layerName(QStringLiteral("node1")).toStdString();
    drawing->addLayer(markup, 1);
    const auto block = drawing->createBlock("FRAME", {0, 0, 0});
    drawing->appendEntity(block, EntityFactory::circle({}, {0, 0, 0}, 5));
    drawing->appendEntity(drawing->modelSpace(), EntityFactory::blockReference({}, "FRAME", {10, 10, 0}, {1, 1, 1}, 0));
    drawing->appendEntity(drawing->modelSpace(), EntityFactory::line(EntityFactory::Look(markup, 256), {0, 0, 0}, {9, 9, 0}));
    return drawing;
}

struct MadeDrawing {
    std::string name;
    // Writes the drawing to the path given; false with `error` when it could not.
    std::function<bool(const std::string& path, std::string& error)> make;
};

bool writeNew(const std::string& version, const std::string& path, std::string& error)
{
    DrawingError failure;
    const bool written = Database::createNew(version)->writeFile(path, &failure);
    error = failure.message;
    return written;
}

bool writeBlockCopy(const std::string& path, std::string& error)
{
    const auto source = sourceDrawing("AC1018");
    DrawingError failure;
    const auto copy = kelto::drawkit::copyBlock(*source, source->entities(source->modelSpace()), {0, 0, 0}, &failure);
    if (copy && copy->writeFile(path, &failure))
        return true;
    error = failure.message;
    return false;
}

bool writeMarkupFile(const std::string& path, std::string& error)
{
    QString failure;
    const bool saved = MarkupFile::save(*sourceDrawing("AC1032"), QStringLiteral("node1"), QString::fromStdString(path),
                                        &failure);
    error = failure.toStdString();
    return saved;
}

// The DWG fixture read through the staged reader and written as DXF.
std::function<bool(const std::string&, std::string&)> writeDwgImport(const std::string& fixture)
{
    return [fixture](const std::string& path, std::string& error) {
        kelto::drawkit::DwgReaderProgram::setFolder(kelto::testing::stageDir() + "/common/platform/dwgread");
        DrawingError failure;
        const auto drawing = Database::readFile(kelto::drawkit::test::dwgFixturePath(fixture), &failure);
        kelto::drawkit::DwgReaderProgram::setFolder({});
        if (drawing && drawing->writeFile(path, &failure))
            return true;
        error = failure.message;
        return false;
    };
}

class KitDrawings : public ::testing::TestWithParam<MadeDrawing> {};

TEST_P(KitDrawings, RecoverFindsNothingToMend)
{
    kelto::testing::TempDir folder;
    const std::string path = folder.file("made.dxf");
    std::string error;
    ASSERT_TRUE(GetParam().make(path, error)) << error;
    EXPECT_EQ(kelto::drawkit::test::ezdxfCheck({"recover", path}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Recover, KitDrawings,
    ::testing::Values(
        MadeDrawing{"NewDrawing2018", [](const std::string& path, std::string& error) { return writeNew("AC1032", path, error); }},
        MadeDrawing{"NewDrawing2004", [](const std::string& path, std::string& error) { return writeNew("AC1018", path, error); }},
        MadeDrawing{"MarkupFile", writeMarkupFile}, MadeDrawing{"BlockCopy", writeBlockCopy},
        MadeDrawing{"DwgImportGh109", writeDwgImport("2013_gh109_1.dwg")},
        MadeDrawing{"DwgImportExample2000", writeDwgImport("example_2000.dwg")},
        MadeDrawing{"DwgImportSample2018", writeDwgImport("sample_2018.dwg")}),
    kelto::testing::CaseName());

} // namespace
