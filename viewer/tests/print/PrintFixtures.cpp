/*
 * Sets up a copy of the plot drawing with fake printers and a validator built on them, and hands
 * out layouts and remembered print settings from the same folder. The constructor throws when the
 * copy cannot be read, so the other methods use the database without a null check.
 */
#include "PrintFixtures.h"

#include "testing/TestPaths.h"

#include <filesystem>
#include <stdexcept>

PrintBench::PrintBench()
    : m_printers(kelto::drawkit::test::FakePrinters::officeAndPlotter(m_folder.file("printed"))),
      m_validator(m_printers, styleSheetFolder())
{
    std::filesystem::copy_file(plotDrawing(), drawingPath());
    kelto::drawkit::DrawingError error;
    m_database = kelto::drawkit::Database::readFile(drawingPath(), &error);
    if (!m_database)
        throw std::runtime_error("the plot drawing cannot be read: " + error.message);
}

std::string PrintBench::plotDrawing()
{
    return kelto::testing::sourceDir() + "/platform/drawkit/render/tests/fixtures/render_plot.dxf";
}

std::string PrintBench::styleSheetFolder()
{
    return kelto::testing::sourceDir() + "/platform/drawkit/plotstyles";
}

kelto::drawkit::Layout PrintBench::layout(const std::string& name) const
{
    return kelto::drawkit::Layout(*m_database, m_database->findLayout(name));
}

void PrintBench::remember(const std::string& lines) const
{
    m_folder.write("LookwellPrintSet.ini", "[HistoryPrintSettings]\n" + lines);
}

std::string PrintBench::rememberedValue(const char* key) const
{
    // The marker keeps a missing key apart from one stored with an empty value.
    return history().read(key).value_or(QStringLiteral("<absent>")).toStdString();
}
