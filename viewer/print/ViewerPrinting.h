#pragma once
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace kelto::drawkit {
class PlotSettingsValidator;
class PrinterDirectory;
} // namespace kelto::drawkit

// What page setup and printing work with: the printers (the system's, or a
// directory a test gives), the plot settings validator over them and the
// style sheet folder, the print settings history file, and whether the
// page setup and print dialogs confirm themselves (an automatic print).
class ViewerPrinting {
public:
    // The system's printers, the style sheet folder of the kit's variable
    // (which the host services set at start-up) and the history beside the
    // program.
    ViewerPrinting();
    ~ViewerPrinting();
    ViewerPrinting(const ViewerPrinting&) = delete;
    ViewerPrinting& operator=(const ViewerPrinting&) = delete;

    void setPrinters(std::unique_ptr<kelto::drawkit::PrinterDirectory> printers, const std::string& styleSheetFolder);
    const kelto::drawkit::PrinterDirectory& printers() const { return *m_printers; }
    // Made on first use.
    kelto::drawkit::PlotSettingsValidator& validator() const;

    const QString& historyFile() const { return m_historyFile; }
    void setHistoryFile(const QString& path) { m_historyFile = path; }

    bool autoAccept() const { return m_autoAccept; }
    void setAutoAccept(bool on) { m_autoAccept = on; }

private:
    std::unique_ptr<kelto::drawkit::PrinterDirectory> m_printers;
    std::optional<std::string> m_styleSheetFolder;
    mutable std::unique_ptr<kelto::drawkit::PlotSettingsValidator> m_validator;
    QString m_historyFile;
    bool m_autoAccept = false;
};
