/*
 * Holds the printers and builds the plot settings validator over them when it is first asked for.
 * Replacing the printers drops that validator, and the next request makes one for the new
 * directory and folder.
 */
#include "viewer/print/ViewerPrinting.h"

#include "platform/drawkit/render/PlotSettingsValidator.h"
#include "platform/drawkit/render/PrinterDirectory.h"
#include "viewer/print/PrintSettingsHistory.h"

#include <cstdlib>

namespace {

// The host services point the kit's style sheet variable at the profile's folder.
std::string kitStyleSheetFolder()
{
    const char* folder = std::getenv("DDPLOTSTYLEPATHS");
    // An unset variable gives a null pointer, from which no std::string may be built.
    return folder ? folder : std::string();
}

} // namespace

ViewerPrinting::ViewerPrinting() : m_historyFile(PrintSettingsHistory::besideProgram().path())
{
    m_printers = std::make_unique<kelto::drawkit::SystemPrinters>();
}

// Defined here, where the types behind the unique_ptr members are complete; the header just
// declares them.
ViewerPrinting::~ViewerPrinting() = default;

void ViewerPrinting::setPrinters(std::unique_ptr<kelto::drawkit::PrinterDirectory> printers,
                                 const std::string& styleSheetFolder)
{
    // The validator was built on the old directory, so it goes before that directory does.
    m_validator.reset();
    m_printers = std::move(printers);
    m_styleSheetFolder = styleSheetFolder;
}

kelto::drawkit::PlotSettingsValidator& ViewerPrinting::validator() const
{
    // The variable is read here and not in the constructor, so a value set in between still
    // counts. A folder given to setPrinters() wins over it, even an empty one.
    if (!m_validator)
        m_validator = std::make_unique<kelto::drawkit::PlotSettingsValidator>(
            *m_printers, m_styleSheetFolder.value_or(kitStyleSheetFolder()));
    return *m_validator;
}
