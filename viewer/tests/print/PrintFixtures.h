#pragma once
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/tests/FakePrinters.h"
#include "testing/TempDir.h"
#include "viewer/print/PrintSettingsHistory.h"

#include <QString>

#include <memory>
#include <string>

// A plot drawing (a model layout on the PDF pseudo-device with A3 420 x 297,
// red and green lines and the model view "Detail"; the paper layouts
// "A3 Sheet", "Turned" and "Printer") read from a copy in a folder of the
// test's own, with the colour printer "Office Colour" and the monochrome
// "Plotter Mono", the kit's style sheets, and a print settings history in
// that folder.
class PrintBench {
public:
    PrintBench();

    std::string drawingPath() const { return m_folder.file("sheet.dwg"); }
    kelto::drawkit::Database& database() const { return *m_database; }
    kelto::drawkit::Layout layout(const std::string& name) const;
    kelto::drawkit::Layout model() const { return layout("Model"); }
    kelto::drawkit::PlotSettingsValidator& validator() { return m_validator; }
    const kelto::drawkit::test::FakePrinters& printers() const { return m_printers; }
    PrintSettingsHistory history() const { return PrintSettingsHistory(historyFile()); }
    QString historyFile() const { return QString::fromStdString(m_folder.file("LookwellPrintSet.ini")); }
    // Writes the history's section with these "key=value" lines.
    void remember(const std::string& lines) const;
    std::string rememberedValue(const char* key) const;
    const kelto::testing::TempDir& folder() const { return m_folder; }

    static std::string plotDrawing();
    static std::string styleSheetFolder();

private:
    kelto::testing::TempDir m_folder;
    std::unique_ptr<kelto::drawkit::Database> m_database;
    kelto::drawkit::test::FakePrinters m_printers;
    kelto::drawkit::PlotSettingsValidator m_validator;
};
